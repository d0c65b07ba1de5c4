#include "background/runner/desktop_task_runner.h"
#include "background/session_channel_client.h"
#include "platform/desktop_notifier.h"
#include "platform/raise_listener.h"
#include "platform/raise_request.h"
#include "platform/single_instance.h"
#include "support/connection_burst.h"
#include "support/own_runtime_folder.h"
#include "support/run_task.h"
#include "support/virtual_clock.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// One of the device's two local channels, as a test drives it: the window app's raise channel
// and the background runner's session channel.
class Channel {
public:
    virtual ~Channel() = default;
    virtual QString path() const = 0;
    virtual int maxConnections() const = 0;
    // A request that stops short of its end of line.
    virtual QByteArray halfLine() const = 0;
    // Whether a request over the channel gets through now.
    virtual bool answers() = 0;
};

bool succeeds(TaskProbe<bool>& task) {
    return QTest::qWaitFor([&task] { return task.isDone(); }, 2000) &&
           task.result().value_or(false);
}

class RaiseChannel : public Channel {
public:
    RaiseChannel() { m_listener.listen(path()); }

    QString path() const override { return SingleInstance().raiseChannelName(); }
    int maxConnections() const override { return RaiseListener::maxConnections; }
    QByteArray halfLine() const override { return QByteArrayLiteral("raise"); }
    bool answers() override {
        const qsizetype before = m_raised.size();
        TaskProbe<bool> sent(RaiseRequest::send(path(), 1s));
        return succeeds(sent) &&
               QTest::qWaitFor([this, before] { return m_raised.size() > before; }, 2000);
    }

private:
    RaiseListener m_listener;
    QSignalSpy m_raised{&m_listener, &RaiseListener::raiseRequested};
};

class RunnerChannel : public Channel {
public:
    RunnerChannel() {
        QString error;
        if (!m_runner.listen(&error))
            qWarning() << "the runner does not listen:" << error;
    }

    QString path() const override { return SessionChannelClient::serverName(); }
    int maxConnections() const override { return DesktopTaskRunner::maxScreenSides; }
    QByteArray halfLine() const override { return QByteArrayLiteral(R"({"command":"stop")"); }
    bool answers() override {
        SessionChannelClient client;
        TaskProbe<bool> connected(client.connectToRunner(1s));
        if (!succeeds(connected))
            return false;
        // The runner counts the screen side once it has taken the connection.
        const Json probe{{"event", "probe"}};
        return QTest::qWaitFor(
            [this, &client, &probe] {
                m_runner.sendDataToMain(probe);
                return client.takeEvent().has_value();
            },
            2000);
    }

private:
    DesktopNotifier m_notifier{QStringLiteral("local_channels_test")};
    DesktopTaskRunner m_runner{{SessionChannelClient::serverName(), 10s, 5s}, &m_notifier};
};

std::unique_ptr<Channel> openChannel(const QString& name) {
    if (name == u"raise")
        return std::make_unique<RaiseChannel>();
    return std::make_unique<RunnerChannel>();
}

// This process's soft limit of open files, lowered for as long as it lives.
class LoweredFileLimit {
public:
    explicit LoweredFileLimit(int openFiles) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(openFiles);
        m_lowered = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~LoweredFileLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }

    bool isLowered() const { return m_lowered; }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};

} // namespace

// The window app's raise channel and the runner's session channel, in this process, against a
// process of the same user that opens more connections than this process may have files open,
// and against connections that say nothing. Each channel must stay, answer once the burst ends
// and let go of what says nothing; the idle limit runs on virtual time.
class LocalChannelsTest : public QObject {
    Q_OBJECT

    // Both channels live in the user's runtime folder; this one is the test's own.
    OwnRuntimeFolder m_runtime;

    void addChannelRows(const char* what, const std::function<void(QTestData&)>& values) {
        for (const char* channel : {"raise", "runner"}) {
            QTestData& row =
                QTest::newRow(qPrintable(QStringLiteral("%1 channel, %2")
                                             .arg(QLatin1String(channel), QLatin1String(what))))
                << QString::fromLatin1(channel);
            values(row);
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_runtime.isValid()); }

    void aBurstLeavesTheChannelAnswering_data() {
        QTest::addColumn<QString>("channel");
        // Whether the lowered limit leaves room for every connection the channel holds, or
        // fewer, so that accepting fails for want of descriptors.
        QTest::addColumn<bool>("roomForAll");
        addChannelRows("room for all it holds", [](QTestData& row) { row << true; });
        addChannelRows("out of descriptors", [](QTestData& row) { row << false; });
    }
    void aBurstLeavesTheChannelAnswering() {
        QFETCH(QString, channel);
        QFETCH(bool, roomForAll);
        VirtualClock clock;
        const std::unique_ptr<Channel> under = openChannel(channel);
        QVERIFY(under->answers());

        // More connections than this process may have files open.
        const int room = roomForAll ? under->maxConnections() + 8 : 3;
        const int burstSize = ConnectionBurst::openDescriptorCount() + room + 64;
        ConnectionBurst burst(under->path(), burstSize);
        const int open = ConnectionBurst::openDescriptorCount();
        {
            LoweredFileLimit limit(open + room);
            QVERIFY(limit.isLowered());
            // Every connection gets through to the channel: it goes on listening.
            QCOMPARE(burst.open(), burstSize);
            QTest::qWait(100);
            QVERIFY(QFile::exists(under->path()));
            QVERIFY2(ConnectionBurst::openDescriptorCount() <= open + under->maxConnections() + 1,
                     "the channel holds more connections than its limit");

            burst.release();
            QVERIFY2(QTest::qWaitFor(
                         [open] { return ConnectionBurst::openDescriptorCount() < open; }, 2000),
                     "the burst's connections were not let go");
            QVERIFY(under->answers());
        }
    }

    void aConnectionWithoutALineIsClosed_data() {
        QTest::addColumn<QString>("channel");
        // What the connection sends: nothing, half a line, or the runner's hello.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("closed");
        addChannelRows("nothing", [](QTestData& row) { row << QStringLiteral("nothing") << true; });
        addChannelRows("half a line",
                       [](QTestData& row) { row << QStringLiteral("half a line") << true; });
        QTest::newRow("runner channel, a hello")
            << QStringLiteral("runner") << QStringLiteral("hello") << false;
    }
    void aConnectionWithoutALineIsClosed() {
        QFETCH(QString, channel);
        QFETCH(QString, sent);
        QFETCH(bool, closed);
        VirtualClock clock;
        const std::unique_ptr<Channel> under = openChannel(channel);

        QLocalSocket idle;
        idle.connectToServer(under->path());
        QVERIFY(idle.waitForConnected(1000));
        if (sent == u"half a line")
            idle.write(under->halfLine());
        else if (sent == u"hello")
            idle.write(QByteArray::fromStdString(
                Json{{SessionChannelClient::runnerCommandKey, SessionChannelClient::helloCommand}}
                    .dump() +
                '\n'));
        idle.flush();
        QTest::qWait(50);

        clock.advance(4s);
        QTest::qWait(50);
        QCOMPARE(idle.state(), QLocalSocket::ConnectedState);
        clock.advance(2s);
        if (closed) {
            QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QLocalSocket::UnconnectedState, 2000);
        } else {
            QTest::qWait(100);
            QCOMPARE(idle.state(), QLocalSocket::ConnectedState);
        }
        QVERIFY(under->answers());
    }
};

QTEST_GUILESS_MAIN(LocalChannelsTest)
#include "local_channels_test.moc"
