#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

class QDBusArgument;
class QImage;

// One size of a StatusNotifierItem's icon, D-Bus "(iiay)": ARGB32 pixels row after row, each in
// network byte order. Panels pick the size nearest to theirs when the icon theme has no icon of
// the item's name, as in a tree run from its build folder.
struct StatusNotifierImage {
    int width = 0;
    int height = 0;
    QByteArray argb;

    // `image` at the sizes panels draw their icons at; none for a null image.
    static QList<StatusNotifierImage> sizesOf(const QImage& image);
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierImage& image);

Q_DECLARE_METATYPE(StatusNotifierImage)
