#include <QProcess>
#include <QTest>

class ExitGuardTest : public QObject {
    Q_OBJECT
private slots:
    void endsTheProcessWhateverHoldsItUp_data() {
        QTest::addColumn<QString>("heldBy");
        QTest::addColumn<int>("code");
        QTest::newRow("a stuck main thread") << "stuck" << 0;
        QTest::newRow("its exit") << "at-exit" << 0;
        QTest::newRow("with its own code") << "stuck" << 3;
    }
    void endsTheProcessWhateverHoldsItUp() {
        QFETCH(QString, heldBy);
        QFETCH(int, code);
        QProcess process;
        process.start(QStringLiteral(EXIT_GUARD_HOST), {QString::number(code), heldBy});
        // The guard's time is 200 ms; the bound only keeps a process that is never ended from
        // holding up the run.
        QVERIFY2(process.waitForFinished(5000), "the process was not ended");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), code);
    }
};

QTEST_GUILESS_MAIN(ExitGuardTest)
#include "exit_guard_test.moc"
