/*
 * Loads one QML view into a real QQuickView and lets tests find items by object name, send mouse
 * and key events, check positions and save pictures. The constructor does the whole setup and
 * waits for the window to be exposed, so the other methods can follow at once. A view that fails
 * to load only logs warnings; root() is then null, and the lookups built on item() answer null or
 * false.
 */
#include "offscreen_view.h"

#include <algorithm>

#include "views/view_modules.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>

OffscreenView::OffscreenView(const QString& view, const QVariantMap& properties,
                             QObject* contextObject) {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    m_view = std::make_unique<QQuickView>();
    useViewModules(*m_view->engine());
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(500, 600);
    if (contextObject)
        m_view->rootContext()->setContextObject(contextObject);
    // Initial properties take effect only when set before setSource(), which creates the root
    // item.
    m_view->setInitialProperties(properties);
    m_view->setSource(view.startsWith(QStringLiteral("qrc:")) ? QUrl(view) : viewUrl(view));
    if (m_view->status() != QQuickView::Ready)
        qWarning() << m_view->errors();
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        qWarning("The view's window was not exposed");
}

QQuickItem* OffscreenView::root() const {
    return m_view->rootObject();
}

QQuickItem* OffscreenView::item(const QString& objectName) const {
    if (!root())
        return nullptr;
    if (root()->objectName() == objectName)
        return root();
    // findChild() follows QObject parents, not the visual tree; itemsNamed() walks childItems()
    // instead.
    return root()->findChild<QQuickItem*>(objectName);
}

bool OffscreenView::click(const QString& objectName) {
    QQuickItem* target = item(objectName);
    if (!target || !target->isVisible())
        return false;
    // mouseClick() wants window coordinates: an unscaled 100 × 40 item at (20, 10) is clicked at
    // (70, 30).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

QString OffscreenView::screenshot(const QString& name) {
    QDir().mkpath(QStringLiteral(VELMORA_ARTIFACTS_DIR));
    // A run at another scale keeps its pictures beside those at 1: "full_card_x1.5.png".
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    const QString suffix = scale.isEmpty() ? QString() : QStringLiteral("_x") + scale;
    const QString path =
        QStringLiteral(VELMORA_ARTIFACTS_DIR "/") + name + suffix + QStringLiteral(".png");
    m_view->grabWindow().save(path);
    return path;
}

bool OffscreenView::fitsInWindow(const QString& objectName) const {
    const QQuickItem* target = item(objectName);
    if (!target)
        return false;
    const QRectF inScene = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    return QRectF(0, 0, m_view->width(), m_view->height()).contains(inScene);
}

QString OffscreenView::focusedName() const {
    const QQuickItem* focused = m_view->activeFocusItem();
    return focused ? focused->objectName() : QString();
}

QString OffscreenView::tabToOneOf(const QStringList& names, int presses) {
    // Focus is checked before each press, so a name that already has it costs no Tab.
    for (int i = 0; i < presses && !names.contains(focusedName()); ++i)
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
    return names.contains(focusedName()) ? focusedName() : QString();
}

bool OffscreenView::showsFocusRing(const QString& objectName) const {
    const QQuickItem* control = item(objectName);
    if (!control)
        return false;
    const QList<QQuickItem*> children = control->childItems();
    return std::ranges::any_of(children, [](const QQuickItem* child) {
        // QML gives its types generated class names with a suffix, so only the beginning can be
        // compared.
        return QByteArray(child->metaObject()->className()).startsWith("FocusRing") &&
               child->isVisible();
    });
}

QList<QQuickItem*> itemsNamed(QQuickItem* from, const QString& objectName) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == objectName)
            found << child;
        // The search goes on below a match too, so nested items of the same name are all found.
        found << itemsNamed(child, objectName);
    }
    return found;
}
