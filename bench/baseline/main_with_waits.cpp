// The floor with the waits: the floor's window, shown once the waits the app cannot avoid
// before its card are over. The waits start first; the window's QML is built while they run.
//
// Usage: baseline_with_waits API_BASE_URL SOCKET_SERVER_URL EOS_ID PLAYER_NAME
#include "floor_view.h"
#include "floor_waits.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: baseline_with_waits API_BASE_URL SOCKET_SERVER_URL EOS_ID NAME\n",
                   stderr);
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));

    FloorWaits waits({arguments[1], arguments[2], arguments[3], arguments[4]});
    FloorView view;
    QObject::connect(&waits, &FloorWaits::finished, &application, [&view] { view.show(); });
    QObject::connect(&waits, &FloorWaits::failed, &application, [](const QString& reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    waits.start();
    if (!view.build())
        return 1;
    return application.exec();
}
