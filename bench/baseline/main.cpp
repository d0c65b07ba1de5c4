// The floor for the benchmarks: one Qt Quick window of the app's size and style, built the way
// the engine builds its view (one QML engine, a root item in a plain window), which prints one
// line when its first frame has been presented.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(500, 600);
    window.setTitle(QStringLiteral("baseline"));

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/baseline/Main.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    root->setSize(window.size());

    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &application,
        [] {
            std::puts("first frame presented");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    window.show();
    return application.exec();
}
