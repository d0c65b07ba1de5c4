#pragma once

#include "raise_request.h"

#include <QObject>
#include <QString>
#include <chrono>

class GuardedLocalListener;
class QLocalSocket;

// The first copy of the app's end of its raise channel: tells when a later copy asks it to bring
// its window to the front. Only the member's own processes reach it: the channel is the user's
// alone, and on Linux a connection from a process of another user is dropped.
class RaiseListener : public QObject {
    Q_OBJECT
public:
    explicit RaiseListener(QObject* parent = nullptr);

    // Listens on `channelName`, taking the place of a channel that a run which ended without
    // closing it left behind: only the holder of the single-instance lock may call it. Throws
    // StoreError when the channel cannot be opened.
    void listen(const QString& channelName);
    QString channelName() const;

    // More than this on one connection without a full line is no request of the app's.
    static constexpr qint64 maxRequestBytes = RaiseRequest::maxLineBytes;
    // A later copy sends its line at once and hangs up; more at a time, or one that waits
    // longer, is no copy of the app.
    static constexpr int maxConnections = 8;
    static constexpr std::chrono::milliseconds firstLineTime{5000};

signals:
    // `activationToken` is the later copy's launch token, empty when it had none.
    void raiseRequested(const QString& activationToken);

private:
    void accept(QLocalSocket* connection);
    void read(QLocalSocket* connection);

    GuardedLocalListener* m_listener;
};
