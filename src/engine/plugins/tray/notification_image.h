#pragma once

#include <QByteArray>
#include <QMetaType>

class QDBusArgument;
class QImage;

// The image a desktop notification shows, D-Bus "(iiibiiay)" (the "image-data" hint): RGBA
// bytes row after row, for a desktop where the app's icon is not installed.
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray rgba;

    // `image` scaled down to what notifications show at most.
    static NotificationImage of(const QImage& image);
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image);

Q_DECLARE_METATYPE(NotificationImage)
