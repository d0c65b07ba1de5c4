#pragma once

#include <QString>

#include <windows.h>

// The icon a tray icon shows, at the system's small-icon size, owned and freed with this object.
class Win32TrayIconImage {
public:
    // The program's own icon (the executable's icon resource).
    Win32TrayIconImage();
    // The image file at the small-icon size; the program's own icon when the file cannot be
    // read, so that the notification area never shows an empty place.
    explicit Win32TrayIconImage(const QString& imageFile);
    ~Win32TrayIconImage();
    Win32TrayIconImage(Win32TrayIconImage&& other) noexcept;
    Win32TrayIconImage& operator=(Win32TrayIconImage&& other) noexcept;

    HICON handle() const { return m_icon; }
    // The small-icon size in pixels: the process is DPI-aware, so the system's metric already
    // holds the primary monitor's scale, where the taskbar's notification area is.
    static int size();

private:
    HICON m_icon = nullptr;
};
