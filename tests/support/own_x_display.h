#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

// A top-level window as the X server shows it.
struct XTopLevelWindow {
    QString name;
    bool viewable = false;
    QRect geometry;
    // The size limits the program asked for; invalid when it asked for none.
    QSize minimumSize;
    QSize maximumSize;
};

// An X display of the test's own (Xvfb, no window manager), for as long as this object lives,
// and what it shows (read with xwininfo and xprop): what a program started on it shows can be
// seen from outside the program.
class OwnXDisplay {
public:
    static constexpr QSize screenSize{1600, 1000};

    OwnXDisplay();
    ~OwnXDisplay();
    OwnXDisplay(const OwnXDisplay&) = delete;
    OwnXDisplay& operator=(const OwnXDisplay&) = delete;

    bool isRunning() const { return !m_name.isEmpty(); }
    const QString& errorText() const { return m_error; }
    // ":N", for DISPLAY.
    const QString& name() const { return m_name; }

    // The root window's children named `name`, mapped or not.
    QList<XTopLevelWindow> topLevelWindowsNamed(const QString& name) const;

private:
    QString run(const QString& program, const QStringList& arguments) const;

    QProcess m_server;
    QString m_name;
    QString m_error;
};
