#pragma once

#include <QString>
#include <QStringList>

// What the member's session starts, and the names it goes by.
struct AutostartEntry {
    // The name the member sees: the Run value's on Windows, the desktop entry's Name on Linux.
    QString name;
    // Names the desktop entry's file (<app id>.desktop) and its icon, on Linux.
    QString appId;
    // The program's absolute path and the arguments it is started with.
    QString program;
    QStringList arguments;
};

// Whether the app starts with the member's session, and turning that on and off. On Windows the
// value of the entry's name under the per-user Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), whose data is the program's quoted path
// and its arguments; on Linux the XDG autostart entry $XDG_CONFIG_HOME/autostart/<app id>.desktop.
// Everything fails with StoreError, naming what refused: a folder that cannot be written, a
// registry key that cannot be changed.
class Autostart {
public:
    explicit Autostart(AutostartEntry entry);

    const AutostartEntry& entry() const { return m_entry; }

    // Whether the session starts a copy of this program: the entry is there, not turned off (in
    // Windows' Startup apps; Hidden or X-GNOME-Autostart-enabled=false on Linux), and it starts a
    // program of this one's file name. One that another install left, in another folder, counts.
    bool isEnabled() const;
    // Makes the session start this program, from this path, with the arguments; replaces an
    // entry that named another place, and one that was turned off is on again.
    void enable();
    // Takes the entry away; without one there is nothing to do.
    void disable();

private:
    bool namesThisProgram(const QString& program) const;

    AutostartEntry m_entry;
};
