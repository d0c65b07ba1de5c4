#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

// The items below `from` named `objectName`, depth first: the drawn items, the delegates of lists
// and, from the window's content item, the popups in the overlay too.
QList<QQuickItem*> itemsNamed(QQuickItem* from, const QString& objectName);

// One of the app's views in a 500 × 600 window on the offscreen platform, to drive and inspect.
class OffscreenView {
public:
    // `view` is one of the app's views as its module and file ("Update/VersionUpdateScreen.qml"),
    // or a qrc URL of a test's frame.
    explicit OffscreenView(const QString& view, const QVariantMap& properties = {},
                           QObject* contextObject = nullptr);

    QQuickItem* root() const;
    QQuickItem* item(const QString& objectName) const;
    // Clicks the middle of the named item; false when it is not there or not visible.
    bool click(const QString& objectName);
    // Saves what the window shows under the artefacts folder; returns the file's path.
    QString screenshot(const QString& name);
    // Whether the named item and all it holds lie inside the window.
    bool fitsInWindow(const QString& objectName) const;
    // The object name of the item the keyboard's focus is on; empty when none is.
    QString focusedName() const;
    // Presses Tab until one of `names` has the focus, at most `presses` times; which one has it,
    // or an empty text.
    QString tabToOneOf(const QStringList& names, int presses = 20);
    // Whether the named control draws its focus ring now.
    bool showsFocusRing(const QString& objectName) const;

    QQuickView& window() { return *m_view; }

private:
    std::unique_ptr<QQuickView> m_view;
};
