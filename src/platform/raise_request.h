#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>

#include <optional>

// What a later copy of the app tells the first one over the first one's raise channel: bring
// your window to the front. One line per connection: "raise", and after a space the desktop's
// activation token when the later copy was given one, since a Wayland desktop lets a window come
// forward only with the token of the launch that asked for it.
namespace RaiseRequest {
inline const QByteArray line = QByteArrayLiteral("raise\n");

// Longer tokens are no desktop's; the listener reads no more than a request with one.
constexpr qsizetype maxTokenBytes = 1024;
constexpr qsizetype maxLineBytes = 6 + maxTokenBytes + 1;

// The token this process was started with: XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on
// X11; empty for none.
QString launchToken();

// The line that asks with `activationToken` (none when empty or not a token).
QByteArray lineFor(const QString& activationToken);

// The activation token of a request line (empty for a request without one); nothing when the
// line is no request.
std::optional<QString> activationTokenOf(const QByteArray& line);

// Sends the request, with `activationToken` when one is given, to the channel. False when nothing
// listens there, or when the request was not taken within `timeout` on the process-wide clock.
QCoro::Task<bool> send(QString channelName, std::chrono::milliseconds timeout,
                       QString activationToken = {});
} // namespace RaiseRequest
