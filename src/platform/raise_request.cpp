#include "raise_request.h"

#include "completion.h"
#include "failure.h"

#include <QLocalSocket>
#include <algorithm>
#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// Settles `settled` when the socket has connected, has gone or has failed. Not in a coroutine:
// GCC 12 destroys a coroutine's lambdas that own memory twice.
void settleOnChange(QLocalSocket& socket, const std::shared_ptr<Completion>& settled) {
    const auto settle = [settled] { settled->complete(); };
    QObject::connect(&socket, &QLocalSocket::connected, &socket, settle);
    QObject::connect(&socket, &QLocalSocket::disconnected, &socket, settle);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &socket, settle);
}

// Waits for `settled` unless the socket is already where the wait would end.
QCoro::Task<void> waitUnlessIn(QLocalSocket& socket, QLocalSocket::LocalSocketState state,
                               std::shared_ptr<Completion> settled,
                               std::chrono::milliseconds timeout) {
    if (socket.state() == state || socket.state() == QLocalSocket::UnconnectedState)
        co_return;
    try {
        co_await settled->wait(timeout);
    } catch (const TimeoutError&) {
    }
}

// What a request with a token starts with; the token and the end of the line follow.
const QByteArray tokenRequestStart = QByteArrayLiteral("raise ");

// A token is printable ASCII without spaces, which keeps it one word of one line.
bool isToken(const QByteArray& text) {
    if (text.isEmpty() || text.size() > RaiseRequest::maxTokenBytes)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

QString RaiseRequest::launchToken() {
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

QByteArray RaiseRequest::lineFor(const QString& activationToken) {
    const QByteArray token = activationToken.toUtf8();
    return isToken(token) ? tokenRequestStart + token + '\n' : line;
}

std::optional<QString> RaiseRequest::activationTokenOf(const QByteArray& request) {
    if (request == line)
        return QString();
    if (!request.startsWith(tokenRequestStart) || !request.endsWith('\n'))
        return std::nullopt;
    const QByteArray token =
        request.mid(tokenRequestStart.size(), request.size() - tokenRequestStart.size() - 1);
    if (!isToken(token))
        return std::nullopt;
    return QString::fromLatin1(token);
}

QCoro::Task<bool> RaiseRequest::send(QString channelName, std::chrono::milliseconds timeout,
                                     QString activationToken) {
#if defined(Q_OS_WIN)
    // Windows lets only the program the member is using give the foreground away: this copy,
    // which they just started, lets the first one take it.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    const std::unique_ptr<QLocalSocket> socket = std::make_unique<QLocalSocket>();
    auto connected = Completion::create();
    settleOnChange(*socket, connected);
    socket->connectToServer(channelName);
    co_await waitUnlessIn(*socket, QLocalSocket::ConnectedState, connected, timeout);
    if (socket->state() != QLocalSocket::ConnectedState)
        co_return false;

    // Disconnecting sends what is buffered first: the request has gone once the socket has. The
    // wait for the connection is over, so the wait for the end gets a handle of its own.
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
    auto gone = Completion::create();
    settleOnChange(*socket, gone);
    socket->write(lineFor(activationToken));
    socket->disconnectFromServer();
    co_await waitUnlessIn(*socket, QLocalSocket::UnconnectedState, gone, timeout);
    co_return socket->state() == QLocalSocket::UnconnectedState;
}
