#include "single_instance.h"

#include "run_task.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Other instances are real processes: a copy of `sleep` under this test's own program name
// stands for a second copy of the app.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    void recordPid(const QString& lockPath, qint64 pid) {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + "\n");
    }

    std::unique_ptr<QProcess> startSleeper(const QString& programName) {
        const QString program = _dir.filePath(programName);
        QFile::remove(program);
        if (!QFile::copy(QStandardPaths::findExecutable("sleep"), program))
            return nullptr;
        auto process = std::make_unique<QProcess>();
        process->start(program, {"30"});
        if (!process->waitForStarted())
            return nullptr;
        return process;
    }

private slots:
    void firstInstanceTakesTheLock() {
        const QString lockPath = _dir.filePath("first.lock");
        SingleInstance guard(lockPath);
        QVERIFY(runTask(guard.isFirstInstance()));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
    }

    void liveCopyOfTheSameProgramMeansSecondInstance() {
        const QString lockPath = _dir.filePath("live.lock");
        auto other = startSleeper(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(other);
        recordPid(lockPath, other->processId());
        SingleInstance guard(lockPath);
        QVERIFY(!runTask(guard.isFirstInstance()));

        other->kill();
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
        const QString lockPath = _dir.filePath("stale.lock");
        std::unique_ptr<QProcess> other;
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
