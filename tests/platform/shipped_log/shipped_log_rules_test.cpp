#include "platform/log.h"

#include <QTest>

// The log's default as a shipped build has it: this test compiles the log with the build's
// switch off, apart from the development tree's platform library.
class ShippedLogRulesTest : public QObject {
    Q_OBJECT

private slots:
    void debugLinesOnlyWhenAskedFor_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("debug");
        QTest::newRow("not asked") << QStringList{"--background"} << QByteArray() << false;
        QTest::newRow("the switch") << QStringList{"--debug-log"} << QByteArray() << true;
        QTest::newRow("the variable") << QStringList{} << QByteArray("1") << true;
        QTest::newRow("the variable, not 1") << QStringList{} << QByteArray("yes") << false;
    }
    void debugLinesOnlyWhenAskedFor() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, variable);
        QFETCH(bool, debug);
        QLoggingCategory::setFilterRules({});
        if (variable.isEmpty())
            qunsetenv("VELMORA_DEBUG_LOG");
        else
            qputenv("VELMORA_DEBUG_LOG", variable);
        Log::applyDefaultRules(arguments);
        for (const QLoggingCategory* category : {&lcVelmora(), &lcSocket(), &lcEngine()}) {
            QCOMPARE(category->isDebugEnabled(), debug);
            QVERIFY(category->isWarningEnabled());
        }
    }
};

QTEST_GUILESS_MAIN(ShippedLogRulesTest)
#include "shipped_log_rules_test.moc"
