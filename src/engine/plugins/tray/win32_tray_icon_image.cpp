/*
 * Builds the tray's small icon from an image file or, failing that, from the program's resource.
 * An image is scaled and centred on a transparent square before Qt converts it to an HICON. Each
 * object owns its handle, and moves pass it on so that it is destroyed once.
 */
#include "win32_tray_icon_image.h"

#include "host/windows/app_icon.h"
#include "platform/log.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace {
HICON loadProgramIcon() {
    // Loaded without LR_SHARED, so the handle is the caller's to destroy.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMORA_APP_ICON), IMAGE_ICON,
                   Win32TrayIconImage::size(), Win32TrayIconImage::size(), LR_DEFAULTCOLOR));
}

// The image scaled into a transparent square, never stretched.
QImage squareIcon(const QImage& image, int size) {
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // At size 16, a 64 by 32 image becomes 16 by 8 and is drawn at 0, 4.
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return square;
}
} // namespace

Win32TrayIconImage::Win32TrayIconImage()
    : m_icon(loadProgramIcon()) {
}

Win32TrayIconImage::Win32TrayIconImage(const QString& imageFile) {
    const QImage image(imageFile);
    if (!image.isNull())
        m_icon = squareIcon(image, size()).toHICON();
    // Covers both an unreadable file and a failed conversion to an icon.
    if (!m_icon) {
        qCWarning(lcEngine).noquote() << QStringLiteral("Tray icon: cannot read %1; it shows the "
                                                        "program's icon")
                                             .arg(imageFile);
        m_icon = loadProgramIcon();
    }
}

Win32TrayIconImage::~Win32TrayIconImage() {
    if (m_icon)
        DestroyIcon(m_icon);
}

Win32TrayIconImage::Win32TrayIconImage(Win32TrayIconImage&& other) noexcept
    : m_icon(std::exchange(other.m_icon, nullptr)) {
}

Win32TrayIconImage& Win32TrayIconImage::operator=(Win32TrayIconImage&& other) noexcept {
    // The old icon goes to the other object, whose destructor frees it.
    std::swap(m_icon, other.m_icon);
    return *this;
}

int Win32TrayIconImage::size() {
    return GetSystemMetrics(SM_CXSMICON);
}
