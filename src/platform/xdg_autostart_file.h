#pragma once

#include "autostart.h"

#include <QString>
#include <optional>

// One app's XDG autostart entry, $XDG_CONFIG_HOME/autostart/<app id>.desktop (~/.config when the
// variable is unset): what the member's desktop session starts at login.
class XdgAutostartFile {
public:
    explicit XdgAutostartFile(const QString& appId);

    const QString& path() const { return m_path; }

    // The program the entry starts, when there is an entry and it is not turned off (Hidden, or
    // X-GNOME-Autostart-enabled=false). Throws StoreError when it cannot be read.
    std::optional<QString> startedProgram() const;
    // Replaces the entry with one that starts `entry`; throws StoreError when it cannot.
    void write(const AutostartEntry& entry) const;
    // Throws StoreError when an entry is there and cannot be removed.
    void remove() const;

private:
    QString m_path;
};
