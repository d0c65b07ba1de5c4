/*
 * Checks the local-socket channel that carries a raise request, with or without a token, from one
 * process to another. A test opens a RaiseListener on a socket path, spies on raiseRequested and
 * then sends through RaiseRequest::send, as raw bytes over a QLocalSocket, or from a forked child
 * running as another user. The listener gets its turn while the test spins the event loop, which
 * is why raises are awaited with QTRY_COMPARE or qWait. Tests that use channel() share one socket
 * path, so listen() has to cope with whatever an earlier test may have left there.
 */
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/raise_listener.h"
#include "platform/raise_request.h"
#include "platform/single_instance.h"
#include "support/run_task.h"
#include "support/virtual_clock.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// What a process of another user (nobody) gets when it writes `line` to the socket at `path`:
// 0 when it connected and wrote it, 1 when the connection was refused, 2 when it could not start.
int writeAsAnotherUser(const QString& path, const QByteArray& line) {
    // Encoded before fork(), so that the child has no Qt string work to do and goes straight to
    // system calls.
    const QByteArray encoded = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: after setuid() has given up root, setgid() would no
        // longer be permitted.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(1);
        // _exit() ends the child without running the exit handlers and destructors it inherited
        // from the test process. A short or failed write counts as 2, not as a refusal.
        _exit(write(descriptor, line.constData(), size_t(line.size())) == line.size() ? 0 : 2);
    }
    int status = 0;
    // This blocks the thread, so its event loop stands still until the child has ended. The kernel
    // queues the connection and its bytes meanwhile, which is why the child can succeed before
    // anything has accepted it.
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status of its own and is reported as 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
} // namespace

// The raise channel between a later copy of the app and the first one, over a real local socket.
// Time is virtual: nothing here may wait for a request's timeout.
class RaiseListenerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString channel() const {
        // A short-lived guard is built just to derive the name from the lock path, so each call
        // gives the same channel for the same m_dir.
        return SingleInstance(m_dir.filePath("velmora.lock")).raiseChannelName();
    }

private slots:
    void theChannelLiesBesideTheLockFile() {
        QCOMPARE(channel(), m_dir.filePath("velmora-raise.sock"));
    }

    void aRequestReachesTheListener() {
        VirtualClock clock;
        RaiseListener listener;
        listener.listen(channel());
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);

        // A true result says that the request was sent; the signal may still be on its way, so the
        // count is awaited and not compared at once.
        QVERIFY(runTask(RaiseRequest::send(channel(), 1s)));
        QTRY_COMPARE(raised.size(), 1);
        QCOMPARE(raised[0][0].toString(), QString());
        QVERIFY(runTask(RaiseRequest::send(channel(), 1s, QStringLiteral("launch-7"))));
        QTRY_COMPARE(raised.size(), 2);
        QCOMPARE(raised[1][0].toString(), QStringLiteral("launch-7"));
    }

    void withNobodyListeningTheRequestFailsAtOnce() {
        VirtualClock clock;
        // Clears away what an earlier test may have left at this path. As nothing advances the
        // virtual clock, the 1 s timeout cannot be what makes the request fail.
        QFile::remove(channel());
        QVERIFY(!runTask(RaiseRequest::send(channel(), 1s)));
    }

    void aChannelLeftBehindIsTakenOver() {
        VirtualClock clock;
        {
            // A plain file occupies the name as a dead listener's socket would. Binding to an
            // existing path fails, so listen() has to clear it first.
            QFile leftOver(channel());
            QVERIFY(leftOver.open(QIODevice::WriteOnly));
        }
        RaiseListener listener;
        listener.listen(channel());
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        QVERIFY(runTask(RaiseRequest::send(channel(), 1s)));
        QTRY_COMPARE(raised.size(), 1);
    }

    void aChannelThatCannotBeOpenedIsAStoreError() {
        RaiseListener listener;
        QVERIFY_THROWS_EXCEPTION(
            StoreError, listener.listen(m_dir.filePath("missing/folder/velmora-raise.sock")));
    }

    void onlyTheRequestLineRaises_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("raises");
        // The token a raise hands on.
        QTest::addColumn<QString>("token");
        // The listener hangs up after a line and drops a connection that says too much.
        QTest::addColumn<bool>("hangsUp");
        const QString none;
        QTest::newRow("the request") << RaiseRequest::line << 1 << none << true;
        QTest::newRow("with a token") << QByteArray("raise kwin-9f3a_TIME1234\n") << 1
                                      << QStringLiteral("kwin-9f3a_TIME1234") << true;
        // This row and the next pin the limit from both sides: exactly maxTokenBytes is handed on,
        // one byte more raises nothing.
        QTest::newRow("with the longest token")
            << QByteArray("raise ") + QByteArray(RaiseRequest::maxTokenBytes, 't') + "\n"
            << 1 << QString(RaiseRequest::maxTokenBytes, u't') << true;
        QTest::newRow("with a token too long")
            << QByteArray("raise ") + QByteArray(RaiseRequest::maxTokenBytes + 1, 't') + "\n"
            << 0 << none << true;
        QTest::newRow("another word") << QByteArray("focus\n") << 0 << none << true;
        // An unfinished line is waited on and not refused, so the connection stays open until this
        // side ends it.
        QTest::newRow("no end of line") << QByteArray("raise") << 0 << none << false;
        QTest::newRow("two words after the request")
            << QByteArray("raise now please\n") << 0 << none << true;
        QTest::newRow("an empty token") << QByteArray("raise \n") << 0 << none << true;
        QTest::newRow("a control character in the token")
            << QByteArray("raise to\x1bken\n") << 0 << none << true;
        QTest::newRow("a long line") << QByteArray(2000, 'x') + "\n" << 0 << none << true;
        // No newline ever comes, so the listener has to give up on the amount of data alone
        // instead of waiting for the line to end.
        QTest::newRow("endless bytes") << QByteArray(100000, 'x') << 0 << none << true;
        QTest::newRow("one request per connection")
            << RaiseRequest::line + RaiseRequest::line << 1 << none << true;
    }
    void onlyTheRequestLineRaises() {
        QFETCH(QByteArray, sent);
        QFETCH(int, raises);
        QFETCH(QString, token);
        QFETCH(bool, hangsUp);
        RaiseListener listener;
        listener.listen(channel());
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);

        QLocalSocket socket;
        socket.connectToServer(channel());
        // Checked without waiting: the connection has to stand when connectToServer() returns,
        // before the event loop has turned.
        QCOMPARE(socket.state(), QLocalSocket::ConnectedState);
        socket.write(sent);
        if (hangsUp) {
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 5000);
        } else {
            // Gives the listener time to read the bytes, so that a hang-up on an unfinished line
            // would show in the next check.
            QTest::qWait(50);
            QCOMPARE(socket.state(), QLocalSocket::ConnectedState);
            socket.disconnectFromServer();
        }
        // Leaves time for a second, unwanted raise to arrive; a QTRY_COMPARE would stop as soon as
        // the first one matched.
        QTest::qWait(50);
        QCOMPARE(raised.size(), raises);
        if (raises > 0)
            QCOMPARE(raised.first().first().toString(), token);
    }

    void aProcessOfAnotherUserIsTurnedAway_data() {
        QTest::addColumn<bool>("openToAll");
        QTest::addColumn<int>("connection");
        // With the mode that listen() gives the socket, the kernel refuses the connection, hence 1
        // from writeAsAnotherUser.
        QTest::newRow("the channel as opened") << false << 1;
        // Even where a socket's mode would let anyone in, the listener asks who is there.
        QTest::newRow("a channel anyone may reach") << true << 0;
    }
    void aProcessOfAnotherUserIsTurnedAway() {
        QFETCH(bool, openToAll);
        QFETCH(int, connection);
        if (geteuid() != 0)
            QSKIP("needs root to start a process of another user");
        // Another user may pass through the folder, so that the socket's own mode decides.
        QTemporaryDir shared;
        QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ExeGroup |
                                                 QFile::ExeOther);
        const QString name = shared.filePath("velmora-raise.sock");
        RaiseListener listener;
        listener.listen(name);
        // The socket file exists only once listen() has run, so its mode can be widened no
        // earlier.
        if (openToAll)
            QVERIFY(QFile::setPermissions(name, QFile::Permissions(0x7777)));
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        LogCapture log;
        VirtualClock clock;

        QCOMPARE(writeAsAnotherUser(name, RaiseRequest::line), connection);
        // The event loop stood still while the child ran; now the listener gets to accept the
        // queued connection, check its owner and log.
        QTest::qWait(100);
        QCOMPARE(raised.size(), 0);
        // A connection the kernel refused never reaches the listener, so there is a warning only
        // in the row where the child got through.
        QCOMPARE(log.linesStartingWith("⚠️ Warning: a process of another user").size(),
                 openToAll ? 1 : 0);

        // The member's own processes still get through.
        QVERIFY(runTask(RaiseRequest::send(name, 1s)));
        QTRY_COMPARE(raised.size(), 1);
    }
};

QTEST_GUILESS_MAIN(RaiseListenerTest)
#include "raise_listener_test.moc"
