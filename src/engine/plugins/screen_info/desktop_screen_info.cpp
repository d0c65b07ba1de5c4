/*
 * Answers from Qt's application-wide screens and cursor at each call and keeps nothing in between,
 * so the QGuiApplication must exist first.
 */
#include "desktop_screen_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
DisplayInfo displayOf(const QScreen& screen) {
    // Both rectangles are in Qt's device-independent pixels; the ratio turns them into physical
    // ones: 1280 wide at 1.5 is 1920.
    return DisplayInfo{screen.name(), screen.geometry(), screen.availableGeometry(),
                       screen.devicePixelRatio()};
}
} // namespace

DisplayInfo DesktopScreenInfo::primaryDisplay() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? displayOf(*screen) : DisplayInfo{};
}

QList<DisplayInfo> DesktopScreenInfo::displays() const {
    QList<DisplayInfo> result;
    for (const QScreen* screen : QGuiApplication::screens())
        result.append(displayOf(*screen));
    return result;
}

QPoint DesktopScreenInfo::cursorPosition() const {
    return QCursor::pos();
}
