/*
 * Creates the root item from the bundled QML, places it in a plain window and reports the first
 * presented frame on standard output. build() has to succeed before show(), or the window opens
 * empty.
 */
#include "floor_view.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <cstdio>

FloorView::FloorView() {
    m_window.resize(500, 600);
    m_window.setTitle(QStringLiteral("baseline"));
}

bool FloorView::build() {
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/baseline/Main.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    // The QObject parent owns the item; the visual parent set next puts it in the scene. Neither
    // call implies the other.
    root->setParent(&m_window);
    root->setParentItem(m_window.contentItem());
    root->setSize(m_window.size());
    return true;
}

void FloorView::show() {
    QObject::connect(
        &m_window, &QQuickWindow::frameSwapped, qApp,
        [] {
            std::puts("first frame presented");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    m_window.show();
}
