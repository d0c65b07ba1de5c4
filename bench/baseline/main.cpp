// The floor for the benchmarks: one Qt Quick window of the app's size and style, shown at once.
#include "floor_view.h"

#include <QGuiApplication>
#include <QQuickStyle>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    FloorView view;
    if (!view.build())
        return 1;
    view.show();
    return application.exec();
}
