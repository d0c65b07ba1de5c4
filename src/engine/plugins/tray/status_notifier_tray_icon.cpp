#include "status_notifier_tray_icon.h"

StatusNotifierTrayIcon::StatusNotifierTrayIcon(QObject* parent)
    : QObject(parent) {
}

bool StatusNotifierTrayIcon::isAvailable() const {
    return false;
}

void StatusNotifierTrayIcon::setIcon(const QString&) {
}

void StatusNotifierTrayIcon::setToolTip(const QString&) {
}

void StatusNotifierTrayIcon::setMenu(const QList<TrayMenuItem>&) {
}

void StatusNotifierTrayIcon::setVisible(bool) {
}

void StatusNotifierTrayIcon::showMessage(const QString&, const QString&) {
}

void StatusNotifierTrayIcon::addListener(TrayIconListener* listener) {
    m_listeners.add(listener);
}

void StatusNotifierTrayIcon::removeListener(TrayIconListener* listener) {
    m_listeners.remove(listener);
}
