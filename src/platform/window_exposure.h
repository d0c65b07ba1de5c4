#pragma once

#include <QObject>

// Whether anyone can see the app's window: shown and on the screen, not hidden to the tray,
// unmapped or minimised. What only changes what the window shows rests while it is not. The
// module feeds it from its window; tests set it themselves.
class WindowExposure : public QObject {
    Q_OBJECT
public:
    static WindowExposure& instance();

    bool isExposed() const { return m_exposed; }
    void setExposed(bool exposed);

signals:
    void exposedChanged(bool exposed);

private:
    bool m_exposed = true;
};
