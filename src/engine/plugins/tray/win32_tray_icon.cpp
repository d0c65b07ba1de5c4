#include "win32_tray_icon.h"

Win32TrayIcon::Win32TrayIcon(QObject* parent)
    : QObject(parent) {
}

bool Win32TrayIcon::isAvailable() const {
    return false;
}

void Win32TrayIcon::setIcon(const QString&) {
}

void Win32TrayIcon::setToolTip(const QString&) {
}

void Win32TrayIcon::setMenu(const QList<TrayMenuItem>&) {
}

void Win32TrayIcon::setVisible(bool) {
}

void Win32TrayIcon::showMessage(const QString&, const QString&) {
}

void Win32TrayIcon::addListener(TrayIconListener* listener) {
    m_listeners.add(listener);
}

void Win32TrayIcon::removeListener(TrayIconListener* listener) {
    m_listeners.remove(listener);
}
