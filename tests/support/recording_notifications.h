#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>
#include <memory>

// A desktop's notification service (org.freedesktop.Notifications) on the session bus, noting
// what it was asked. It answers on a connection and a thread of its own, so that a caller in the
// same process reaches it over the bus as it would a desktop's, even while it blocks for the
// answer. A new notification gets the next id, a replacing one keeps the id it replaces.
class RecordingNotifications {
public:
    // The "image-data" hint: rows of pixels, RGB or RGBA bytes.
    struct Image {
        int width = 0;
        int height = 0;
        int rowStride = 0;
        bool hasAlpha = false;
        int bitsPerSample = 0;
        int channels = 0;
        QByteArray data;
    };
    struct Shown {
        QString application;
        uint replacesId;
        QString summary;
        QString body;
        QString icon;
        // Empty (no width) without the hint.
        Image image;
    };
    static constexpr uint firstId = 42;

    RecordingNotifications();
    ~RecordingNotifications();
    RecordingNotifications(const RecordingNotifications&) = delete;
    RecordingNotifications& operator=(const RecordingNotifications&) = delete;

    // Whether it owns the service's name on the bus.
    bool isRegistered() const { return m_registered; }
    QList<Shown> shown() const;
    QList<uint> closed() const;

private:
    class Service;

    QThread m_thread;
    std::unique_ptr<Service> m_service;
    bool m_registered = false;
};
