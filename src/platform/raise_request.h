#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>

// What a later copy of the app tells the first one over the first one's raise channel: bring
// your window to the front. One line per connection.
namespace RaiseRequest {
inline const QByteArray line = QByteArrayLiteral("raise\n");

// Sends the request to the channel. False when nothing listens there, or when the request was not
// taken within `timeout` on the process-wide clock.
QCoro::Task<bool> send(QString channelName, std::chrono::milliseconds timeout);
} // namespace RaiseRequest
