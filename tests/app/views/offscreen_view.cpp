/*
 * Hosts one QML view in a real QQuickView so that tests can find its items by object name, click
 * them, measure them and save pictures. The constructor does the loading and waits for exposure;
 * the other methods work on the window it leaves behind. Clicks and the fit check look their item
 * up through item(), so a view that failed to load gives false there.
 */
#include "offscreen_view.h"

#include "view_modules.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>

OffscreenView::OffscreenView(const QString& view, const QVariantMap& properties,
                             QObject* contextObject) {
    // The style must be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    _view = std::make_unique<QQuickView>();
    useViewModules(*_view->engine());
    _view->setResizeMode(QQuickView::SizeRootObjectToView);
    _view->resize(500, 600);
    // The context object and the initial properties go in before setSource(), which creates the
    // root object and evaluates its bindings.
    if (contextObject)
        _view->rootContext()->setContextObject(contextObject);
    _view->setInitialProperties(properties);
    _view->setSource(view.startsWith(QStringLiteral("qrc:")) ? QUrl(view) : viewUrl(view));
    // A load error is only logged; root() then stays null, so tests check it themselves.
    if (_view->status() != QQuickView::Ready)
        qWarning() << _view->errors();
    _view->show();
    if (!QTest::qWaitForWindowExposed(_view.get()))
        qWarning("The view's window was not exposed");
}

QQuickItem* OffscreenView::root() const {
    return _view->rootObject();
}

QQuickItem* OffscreenView::item(const QString& objectName) const {
    if (!root())
        return nullptr;
    if (root()->objectName() == objectName)
        return root();
    return root()->findChild<QQuickItem*>(objectName);
}

bool OffscreenView::click(const QString& objectName) {
    QQuickItem* target = item(objectName);
    if (!target || !target->isVisible())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

QString OffscreenView::screenshot(const QString& name) {
    QDir().mkpath(QStringLiteral(VELMORA_ARTIFACTS_DIR));
    const QString path = QStringLiteral(VELMORA_ARTIFACTS_DIR "/") + name + QStringLiteral(".png");
    _view->grabWindow().save(path);
    return path;
}

bool OffscreenView::fitsInWindow(const QString& objectName) const {
    const QQuickItem* target = item(objectName);
    if (!target)
        return false;
    // An item at scene x 450 that is 60 wide ends at 510, past the window's 500, and so does not
    // fit.
    const QRectF inScene = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    return QRectF(0, 0, _view->width(), _view->height()).contains(inScene);
}
