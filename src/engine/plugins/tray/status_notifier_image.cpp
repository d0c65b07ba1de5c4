/*
 * Scales one image to each of a fixed set of icon sizes, lays the pixels out as big-endian ARGB
 * and streams each result as width, height and bytes.
 */
#include "status_notifier_image.h"

#include <QDBusArgument>
#include <QImage>
#include <QtEndian>

namespace {
const int sizes[] = {16, 22, 32, 48, 64};
}

QList<StatusNotifierImage> StatusNotifierImage::sizesOf(const QImage& image) {
    QList<StatusNotifierImage> images;
    if (image.isNull())
        return images;
    for (const int size : sizes) {
        // The size is a bounding square, not the final measure: a 64 by 32 image at size 16
        // becomes 16 by 8. Width and height are therefore read from the scaled image.
        const QImage scaled =
            image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        StatusNotifierImage one{scaled.width(), scaled.height(), {}};
        // Four bytes a pixel, so 16 by 8 needs 512. The resize must come before the pointer is
        // taken, as it allocates the memory written to.
        one.argb.resize(qsizetype(scaled.width()) * scaled.height() * 4);
        auto* out = reinterpret_cast<quint32*>(one.argb.data());
        for (int y = 0; y < scaled.height(); ++y) {
            // A QRgb is 0xAARRGGBB in the machine's byte order.
            const auto* row = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
            // Opaque red, 0xFFFF0000, goes out as the bytes FF FF 00 00 on any machine.
            for (int x = 0; x < scaled.width(); ++x)
                *out++ = qToBigEndian(quint32(row[x]));
        }
        images.append(one);
    }
    return images;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.argb;
    argument.endStructure();
    return argument;
}
