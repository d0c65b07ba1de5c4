#pragma once

#include <QString>

// The setting graphics/backend in the app's preference file (velmora.ini, which the module's
// PreferenceStore keeps): how the member chose to draw, or what a fallback left there. Read by
// the engine before the module is loaded, since the backend is chosen before the first window.
class GraphicsSetting {
public:
    // Empty when absent or unreadable.
    static QString read();
    // False when the file cannot be written.
    static bool write(const QString& value);
};
