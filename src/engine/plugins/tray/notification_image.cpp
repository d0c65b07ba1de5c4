/*
 * Converts an image into the uncompressed RGBA block that a desktop notification carries over
 * D-Bus, shrinking it first if either side is over the limit, and streams that block in the field
 * order its signature requires.
 */
#include "notification_image.h"

#include <QDBusArgument>
#include <QImage>

namespace {
const int largestSize = 128;
}

NotificationImage NotificationImage::of(const QImage& image) {
    // Images are only ever shrunk: 256 by 64 becomes 128 by 32, while 100 by 20 keeps its size.
    const bool tooLarge = image.width() > largestSize || image.height() > largestSize;
    const QImage rgba = (tooLarge ? image.scaled(largestSize, largestSize, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation)
                                  : image)
                            .convertToFormat(QImage::Format_RGBA8888);
    // The stride comes from the converted image, so it matches the bytes copied below; at four
    // bytes a pixel, 128 pixels take 512.
    const int rowStride = int(rgba.bytesPerLine());
    NotificationImage result;
    result.width = rgba.width();
    result.height = rgba.height();
    result.rowStride = rowStride;
    // This constructor copies the bytes, which is needed because rgba is gone once the function
    // returns.
    result.rgba = QByteArray(reinterpret_cast<const char*>(rgba.constBits()),
                             qsizetype(rowStride) * rgba.height());
    return result;
}

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha
             << image.bitsPerSample << image.channels << image.rgba;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >>
        image.bitsPerSample >> image.channels >> image.rgba;
    argument.endStructure();
    return argument;
}
