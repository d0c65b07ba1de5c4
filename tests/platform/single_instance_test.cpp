/*
 * Checks the guard that decides, from a process id recorded in a lock file, whether this is the
 * first running copy of a program. Some tests plant a record themselves and point it at a sleeper
 * process or at no process; others start real contender programs that ask the guard on their own.
 * Contenders are steered over pipes: they report "ready", receive a start moment, answer "first"
 * or "second", and live on until their input closes. Each test uses a lock file of its own in
 * m_dir, so records do not leak between tests.
 */
#include "platform/single_instance.h"

#include "support/run_task.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

// Other instances are real processes: a copy of `sleep` under this test's own program name
// stands for a second copy of the app.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Plants a record in the form the guard is expected to read: the decimal process id and a
    // newline. The file is closed, and so flushed, when this returns, before any guard looks at
    // it.
    void recordPid(const QString& lockPath, qint64 pid) {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + "\n");
    }

    // Copies `sleep` under the given name, because the name a process runs under is what these
    // tests vary. The old copy is removed first, as QFile::copy does not overwrite. Returns null
    // when the copy or the start fails; a sleeper nobody kills ends by itself after 30 seconds.
    std::unique_ptr<QProcess> startSleeper(const QString& programName) {
        const QString program = m_dir.filePath(programName);
        QFile::remove(program);
        if (!QFile::copy(QStandardPaths::findExecutable("sleep"), program))
            return nullptr;
        auto process = std::make_unique<QProcess>();
        process->start(program, {"30"});
        if (!process->waitForStarted())
            return nullptr;
        return process;
    }

    // Starts `count` contenders for the lock file and waits until each has said it is ready.
    static std::vector<std::unique_ptr<QProcess>> startContenders(const QString& lockPath,
                                                                  int count) {
        std::vector<std::unique_ptr<QProcess>> contenders;
        for (int i = 0; i < count; ++i) {
            auto contender = std::make_unique<QProcess>();
            // Error output goes to the test's own, so that standard output carries nothing but the
            // lines waitForLine reads.
            contender->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            contender->start(QStringLiteral(SINGLE_INSTANCE_CONTENDER), {lockPath});
            contenders.push_back(std::move(contender));
        }
        // Waiting begins only after all have been started, so that their start-up times overlap.
        // On failure the empty result shows up in the caller's size check, and destroying the
        // QProcess objects ends those already running.
        for (auto& contender : contenders)
            if (!contender->waitForStarted() || !waitForLine(*contender).startsWith("ready"))
                return {};
        return contenders;
    }

    // Returns the next line without its line end, or an empty one when 10 seconds pass without new
    // data or the process has closed its output. Buffered data is looked at first, since a line
    // already received would bring no further readyRead.
    static QByteArray waitForLine(QProcess& process) {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000))
                return {};
        return process.readLine().trimmed();
    }

private slots:
    void exactlyOneOfManySimultaneousStartsWins() {
        // Each trial starts the contenders at one wall-clock moment; every other trial finds the
        // record the previous one left behind, whose process has ended.
        constexpr int trials = 20;
        constexpr int contendersPerTrial = 8;
        const QString lockPath = m_dir.filePath("race.lock");
        for (int trial = 0; trial < trials; ++trial) {
            // Even trials start without a file; odd ones find the record of the trial before, so
            // trial 1 meets the dead winner of trial 0.
            if (trial % 2 == 0)
                QFile::remove(lockPath);
            auto contenders = startContenders(lockPath, contendersPerTrial);
            QCOMPARE(int(contenders.size()), contendersPerTrial);
            // 200 ms ahead, so that all eight have read the moment and are asleep before it comes,
            // and then wake together.
            const QByteArray moment =
                QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 200) + '\n';
            // Written out now: QProcess would otherwise send each one only while waiting on it.
            for (auto& contender : contenders) {
                contender->write(moment);
                QVERIFY(contender->waitForBytesWritten(1000));
            }
            QStringList answers;
            for (auto& contender : contenders)
                answers << QString::fromUtf8(waitForLine(*contender));
            // Inputs are closed only after every answer is in. If the winner ended sooner, a
            // slower contender could rightly find its record stale and answer "first" as well.
            for (auto& contender : contenders) {
                contender->closeWriteChannel();
                QVERIFY(contender->waitForFinished(10000));
            }
            QVERIFY2(answers.count("first") == 1 &&
                         answers.count("second") == contendersPerTrial - 1,
                     qPrintable(QStringLiteral("trial %1: %2").arg(trial).arg(answers.join(", "))));
        }
    }

    void aCrashedFirstInstanceLeavesNoClaim() {
        const QString lockPath = m_dir.filePath("crashed.lock");
        auto contenders = startContenders(lockPath, 1);
        QCOMPARE(int(contenders.size()), 1);
        QProcess& crashing = *contenders.front();
        // Moment 0 is the epoch, long past, so the contender asks its guard at once.
        crashing.write("0\n");
        QVERIFY(crashing.waitForBytesWritten(1000));
        QCOMPARE(waitForLine(crashing), QByteArray("first"));
        SingleInstance guard(lockPath);
        QVERIFY(!runTask(guard.isFirstInstance()));

        // kill() leaves the contender no chance to clean up. The same guard object is then asked
        // again, so its earlier "no" must not stick.
        crashing.kill();
        QVERIFY(crashing.waitForFinished());
        QVERIFY(runTask(guard.isFirstInstance()));
    }

    void firstInstanceTakesTheLock() {
        const QString lockPath = m_dir.filePath("first.lock");
        SingleInstance guard(lockPath);
        QVERIFY(runTask(guard.isFirstInstance()));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
    }

    void liveCopyOfTheSameProgramMeansSecondInstance() {
        const QString lockPath = m_dir.filePath("live.lock");
        auto other = startSleeper(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(other);
        recordPid(lockPath, other->processId());
        SingleInstance guard(lockPath);
        QVERIFY(!runTask(guard.isFirstInstance()));

        other->kill();
        // Waiting also reaps the child; until then its process id would still exist.
        other->waitForFinished();
        QVERIFY(runTask(guard.isFirstInstance()));
    }

    void staleRecordsDoNotCount_data() {
        QTest::addColumn<QString>("otherProgram");
        QTest::newRow("another program") << "not-velmora";
        QTest::newRow("no process") << "";
    }
    void staleRecordsDoNotCount() {
        QFETCH(QString, otherProgram);
        const QString lockPath = m_dir.filePath("stale.lock");
        std::unique_ptr<QProcess> other;
        // Above the largest process id Linux hands out, so no process can have it.
        qint64 pid = 999999999;
        if (!otherProgram.isEmpty()) {
            other = startSleeper(otherProgram);
            QVERIFY(other);
            pid = other->processId();
        }
        recordPid(lockPath, pid);
        SingleInstance guard(lockPath);
        QVERIFY(runTask(guard.isFirstInstance()));
        if (other)
            other->kill(), other->waitForFinished();
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
