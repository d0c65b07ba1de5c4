#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// One screen of the desktop, in logical pixels.
struct DisplayInfo {
    QString name;
    QRect geometry;
    // The part that panels and task bars leave to windows.
    QRect availableGeometry;
    qreal devicePixelRatio = 1.0;
};

// What the app may know about the screens. The UI engine's screen-information plug-in
// registers the real one; header-only, like WindowManager.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;

    virtual DisplayInfo primaryDisplay() const = 0;
    virtual QList<DisplayInfo> displays() const = 0;
    virtual QPoint cursorPosition() const = 0;
};
