#pragma once

#include "platform/tray_icon.h"
#include "tray_icon_listeners.h"

#include <QObject>

// Work in progress: the desktop's tray is not reached yet, so the icon is never available.
class Win32TrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    explicit Win32TrayIcon(QObject* parent = nullptr);

    bool isAvailable() const override;
    void setIcon(const QString& imageFile) override;
    void setToolTip(const QString& toolTip) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    void setVisible(bool visible) override;
    void showMessage(const QString& title, const QString& text) override;
    void addListener(TrayIconListener* listener) override;
    void removeListener(TrayIconListener* listener) override;

private:
    TrayIconListeners m_listeners;
};
