#include "platform/dotenv.h"
#include "platform/failure.h"

#include <QTemporaryFile>
#include <QTest>

class DotEnvTest : public QObject {
    Q_OBJECT

private slots:
    void readsKeysWithDefaults_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("API_BASE_URL=https://example.test/ruvurav\n")
                               << "API_BASE_URL"
                               << "https://example.test/ruvurav";
        QTest::newRow("equals in value") << QByteArray("K=a=b\n") << "K"
                                         << "a=b";
        QTest::newRow("comments and blanks") << QByteArray("# note\n\n  K = v  \n") << "K"
                                             << "v";
        QTest::newRow("quoted") << QByteArray("K=\"http://x/ y\"\n") << "K"
                                << "http://x/ y";
        QTest::newRow("export prefix") << QByteArray("export K=v\n") << "K"
                                       << "v";
        QTest::newRow("crlf") << QByteArray("K=v\r\nL=w\r\n") << "K"
                              << "v";
        QTest::newRow("absent key takes default") << QByteArray("OTHER=1\n") << "K"
                                                  << "default";
        QTest::newRow("empty value is a value") << QByteArray("K=\n") << "K"
                                                << "";
    }
    void readsKeysWithDefaults() {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        DotEnv env;
        env.loadText(text);
        QCOMPARE(env.value(key, "default"), expected);
    }

    void failedLoadLeavesEveryReadFailing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << "/nonexistent/.env" << QByteArray();
        QTest::newRow("empty file") << "" << QByteArray("  \n");
    }
    void failedLoadLeavesEveryReadFailing() {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QTemporaryFile file;
        if (path.isEmpty()) {
            QVERIFY(file.open());
            file.write(content);
            file.close();
            path = file.fileName();
        }
        DotEnv env;
        env.loadText("API_BASE_URL=before\n");
        QVERIFY_THROWS_EXCEPTION(StoreError, env.load(path));
        QVERIFY(!env.isInitialized());
        QVERIFY_THROWS_EXCEPTION(NotInitializedError, env.value("API_BASE_URL", "default"));
    }
};

QTEST_GUILESS_MAIN(DotEnvTest)
#include "dotenv_test.moc"
