#pragma once

#include "platform/tray_icon.h"

#include <QList>
#include <QStringList>
#include <utility>

// A tray icon that keeps what it is given and tells its listeners at once what the test makes
// the member do; registered as the process's tray icon for its life.
class FakeTrayIcon : public TrayIcon {
public:
    FakeTrayIcon() { TrayIcon::setInstance(this); }
    ~FakeTrayIcon() override { TrayIcon::setInstance(nullptr); }

    bool isAvailable() const override { return available; }
    void setIcon(const QString& imageFile) override { iconFile = imageFile; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(const QList<TrayMenuItem>& items) override { menu = items; }
    void setVisible(bool isVisible) override { visible = isVisible; }
    void showMessage(const QString& title, const QString& text) override {
        messages.append({title, text});
    }
    void addListener(TrayIconListener* listener) override { listeners.append(listener); }
    void removeListener(TrayIconListener* listener) override { listeners.removeAll(listener); }

    // The member picks the menu's item `id`, as the plug-in reports it.
    void pick(const QString& id) {
        for (TrayIconListener* listener : QList(listeners))
            listener->onTrayMenuItemTriggered(id);
    }
    void click() {
        for (TrayIconListener* listener : QList(listeners))
            listener->onTrayIconActivated();
    }
    const TrayMenuItem* item(const QString& id) const {
        for (const TrayMenuItem& entry : menu)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& [title, text] : messages)
            texts << text;
        return texts;
    }

    bool available = true;
    bool visible = false;
    QString iconFile;
    QString toolTip;
    QList<TrayMenuItem> menu;
    QList<std::pair<QString, QString>> messages;
    QList<TrayIconListener*> listeners;
};
