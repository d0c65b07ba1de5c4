/*
 * Checks that log lines reach Qt's message handler under the right category and level, and that
 * filter rules can silence one area or all of them. A MessageCollector stands in for the handler
 * while a test runs and gathers what passes the filter into a list shared by the tests.
 * LogCapture, used next to it in some tests, also sees debug lines that the filter holds back.
 * Handler and filter rules belong to the whole process, so the collector puts both back when it
 * goes out of scope.
 */
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "support/virtual_clock.h"

#include <QScopeGuard>
#include <QTest>

namespace {

struct Message {
    QString category;
    QtMsgType type;
    QString text;
};

// Global because Qt takes a plain function pointer as message handler, which cannot carry an
// object with it. The collector empties it on construction, so a test sees only its own lines.
QList<Message> messages;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    messages.append({QString::fromLatin1(context.category), type, text});
}

// Collects what reaches Qt's message handler while it exists.
class MessageCollector {
public:
    // Installing a handler returns the one it replaces, which is kept so that the destructor can
    // put it back.
    MessageCollector()
        : m_previous(qInstallMessageHandler(collect)) {
        messages.clear();
    }
    ~MessageCollector() {
        qInstallMessageHandler(m_previous);
        // Empty rules undo whatever the test has set. Without this an area silenced in one test
        // would stay silent in those after it.
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would put the previous handler back when it is destroyed, while the original is still
    // collecting.
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    // Gives one entry for every line with this exact text. Comparing the result with a list of one
    // therefore checks both that the category is right and that the line came through only once.
    QStringList categoriesOf(const QString& text) const {
        QStringList found;
        for (const Message& message : std::as_const(messages))
            if (message.text == text)
                found.append(message.category);
        return found;
    }

private:
    QtMessageHandler m_previous;
};

using CategoryFunction = const QLoggingCategory& (*)();

const QList<std::pair<CategoryFunction, const char*>> areas{
    {lcVelmora, "velmora"},           {lcSession, "velmora.session"},
    {lcSignIn, "velmora.signin"},     {lcHttp, "velmora.http"},
    {lcSocket, "velmora.socket"},     {lcView, "velmora.view"},
    {lcKeychain, "velmora.keychain"}, {lcBackground, "velmora.background"},
    {lcEngine, "velmora.engine"},     {lcStartup, "velmora.startup"},
    {lcShell, "velmora.shell"},
};

QCoro::Task<void> failing() {
    // Giving way first puts the throw after startDetached has returned, so the failure happens
    // where no caller is left to catch it.
    co_await yieldToEventLoop();
    throw GeneralError(QStringLiteral("the step failed"));
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT

private slots:
    void aLineGoesToTheCategoryOfItsArea() {
        MessageCollector collector;
        for (const auto& [category, name] : areas) {
            // The name makes the text different for each area, so the lookup cannot find a line
            // logged in an earlier round.
            const QString line = QStringLiteral("a line of ") + QLatin1String(name);
            qCDebug(category).noquote() << line;
            QCOMPARE(collector.categoriesOf(line), QStringList{QLatin1String(name)});
        }
        qCDebug(lcVelmora).noquote() << QStringLiteral("a general line");
        QCOMPARE(collector.categoriesOf(QStringLiteral("a general line")),
                 QStringList{QStringLiteral("velmora")});
    }

    void oneAreaCanBeSilencedAndTheCaptureStillSeesIt() {
        MessageCollector collector;
        LogCapture capture;
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.socket.debug=false"));
        qCDebug(lcSocket).noquote() << QStringLiteral("socket line");
        qCDebug(lcSession).noquote() << QStringLiteral("session line");
        QVERIFY(collector.categoriesOf(QStringLiteral("socket line")).isEmpty());
        QCOMPARE(collector.categoriesOf(QStringLiteral("session line")),
                 QStringList{QStringLiteral("velmora.session")});
        // The capture holds both lines in the order they were logged, although the collector
        // received only the second.
        QCOMPARE(capture.debugLines(),
                 QStringList({QStringLiteral("socket line"), QStringLiteral("session line")}));
    }

    // Without a capture, a line of an area that is off is not even built.
    void aSilencedLineIsNotBuilt() {
        MessageCollector collector;
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.socket.debug=false"));
        // Counts how often the text is really made. qCDebug tests whether its category is on
        // before it evaluates what is streamed into it, so only the session line should raise the
        // count, to 1.
        int built = 0;
        const auto line = [&built](const char* text) {
            ++built;
            return QString::fromLatin1(text);
        };
        qCDebug(lcSocket).noquote() << line("socket line");
        qCDebug(lcSession).noquote() << line("session line");
        QCOMPARE(built, 1);
        QCOMPARE(collector.categoriesOf(QStringLiteral("session line")),
                 QStringList{QStringLiteral("velmora.session")});
    }

    void aWarningGoesToItsCategoryAtWarningLevel() {
        MessageCollector collector;
        LogCapture capture;
        qCWarning(lcShell).noquote() << QStringLiteral("the window could not be hidden");
        // The list is read directly because categoriesOf tells nothing about the level. A size of
        // 1 also rules out the line arriving a second time at another level.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().category, QStringLiteral("velmora.shell"));
        QCOMPARE(messages.first().type, QtWarningMsg);
        QCOMPARE(capture.warningLines(),
                 QStringList{QStringLiteral("the window could not be hidden")});
        QVERIFY(capture.debugLines().isEmpty());
        QCOMPARE(capture.linesStartingWith(QStringLiteral("the window")).size(), 1);
    }

    // As the background session's command side does, so that only its own output shows.
    void oneRuleSilencesEveryArea() {
        MessageCollector collector;
        // The star matches an empty rest too, so the rule covers plain "velmora" as well as
        // "velmora.session". It names only the debug level and leaves warnings on.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora*.debug=false"));
        for (const auto& [category, name] : areas)
            qCDebug(category).noquote() << QStringLiteral("quiet");
        QVERIFY(collector.categoriesOf(QStringLiteral("quiet")).isEmpty());
    }

    void aDetachedTaskLogsItsFailureToTheCategoryGiven() {
        MessageCollector collector;
        startDetached(failing(), QStringLiteral("Reloading"), lcBackground());
        // The task has only reached its first suspension by now. It resumes, throws and gets its
        // failure logged while the pending events are handled, so checking any earlier would find
        // no line.
        VirtualClock::drainEvents();
        QCOMPARE(collector.categoriesOf(QStringLiteral("Reloading: Exception: the step failed")),
                 QStringList{QStringLiteral("velmora.background")});
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "log_test.moc"
