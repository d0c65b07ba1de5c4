#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Fonts for the views that name a family of their own: font.family drops the application font's
// fallback families, and with them the app's symbol font.
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The system's fixed-width font at `pixelSize`, the application font's fallbacks after it.
    Q_INVOKABLE QFont monospace(int pixelSize, bool bold) const;
};
