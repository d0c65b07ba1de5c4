/*
 * Checks which settings file DotEnv picks, how it parses keys and values, and what is left after a
 * load that fails. The private slots are run by Qt Test, and a slot whose name ends in _data fills
 * the rows that the slot of the same name then fetches one at a time. The tests share one
 * temporary configuration folder through the environment, so the test that writes a member's file
 * there also clears it. The parsing tests hand text straight to loadText and need no file.
 */
#include "platform/dotenv.h"
#include "platform/failure.h"
#include "support/file_tree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

class DotEnvTest : public QObject {
    Q_OBJECT

    // The member's configuration folder of this test alone; set before anything reads it.
    QTemporaryDir m_config;
    // Members are initialised in the order they are declared, so the folder above exists by the
    // time its path is put in the environment. The result is kept because an initialiser cannot
    // fail a test; the first slot verifies it.
    bool m_configSet = qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());

private slots:
    void theMembersFileLivesBesideTheirPreferences() {
        QVERIFY(m_configSet);
        QCOMPARE(DotEnv::memberFilePath(), QDir(m_config.path()).filePath("velmora/.env"));
    }

    void theMembersOwnFileReplacesTheShippedOneWhole_data() {
        QTest::addColumn<QByteArray>("memberText");
        QTest::addColumn<bool>("memberFileChosen");
        QTest::addColumn<QString>("apiBaseUrl");
        QTest::addColumn<QString>("socketServerUrl");
        QTest::newRow("no file of the member's")
            << QByteArray() << false << "http://shipped.test/ruvurav"
            << "http://shipped.test/";
        // The key the member's file leaves out takes the default, not the shipped value.
        QTest::newRow("a file of the member's")
            << QByteArray("API_BASE_URL=http://member.test/ruvurav\n") << true
            << "http://member.test/ruvurav"
            << "default";
        // What the first start writes on Windows: comments only, so nothing changes.
        QTest::newRow("a file of the member's that sets no key")
            << QByteArray("# API_BASE_URL=http://member.test/ruvurav\n\n  \n") << false
            << "http://shipped.test/ruvurav"
            << "http://shipped.test/";
        // An empty value still counts as a key that is set, so this file is chosen. The socket
        // address then reads as "" and not "default", while the API address, which the file leaves
        // out, does read as "default".
        QTest::newRow("a file of the member's that sets a key empty")
            << QByteArray("# note\nSOCKET_SERVER_URL=\n") << true << "default"
            << "";
    }
    void theMembersOwnFileReplacesTheShippedOneWhole() {
        QFETCH(QByteArray, memberText);
        QFETCH(bool, memberFileChosen);
        QFETCH(QString, apiBaseUrl);
        QFETCH(QString, socketServerUrl);
        QTemporaryDir assets;
        const QString shipped = assets.filePath(".env");
        QVERIFY(writeFile(shipped, "API_BASE_URL=http://shipped.test/ruvurav\n"
                                   "SOCKET_SERVER_URL=http://shipped.test/\n"));
        // The folder outlives a single row, so a file left by an earlier row that failed halfway
        // would decide this one. The result is ignored because there is often nothing to remove.
        QFile::remove(DotEnv::memberFilePath());
        // A null array means that no file is written, which is not the same as a file with nothing
        // in it.
        if (!memberText.isNull())
            QVERIFY(writeFile(DotEnv::memberFilePath(), memberText));

        const QString path = DotEnv::effectiveFilePath(shipped);
        QCOMPARE(path, memberFileChosen ? DotEnv::memberFilePath() : shipped);
        DotEnv env;
        env.load(path);
        QCOMPARE(env.source(), path);
        QCOMPARE(env.value("API_BASE_URL", "default"), apiBaseUrl);
        QCOMPARE(env.value("SOCKET_SERVER_URL", "default"), socketServerUrl);
        QFile::remove(DotEnv::memberFilePath());
    }

    void readsKeysWithDefaults_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("API_BASE_URL=https://example.test/ruvurav\n")
                               << "API_BASE_URL"
                               << "https://example.test/ruvurav";
        QTest::newRow("equals in value") << QByteArray("K=a=b\n") << "K"
                                         << "a=b";
        // The note and the blank line are skipped, and the spaces around both key and value are
        // dropped: "  K = v  " gives K the value "v".
        QTest::newRow("comments and blanks") << QByteArray("# note\n\n  K = v  \n") << "K"
                                             << "v";
        QTest::newRow("quoted") << QByteArray("K=\"http://x/ y\"\n") << "K"
                                << "http://x/ y";
        QTest::newRow("export prefix") << QByteArray("export K=v\n") << "K"
                                       << "v";
        // Without the carriage return being dropped, K would read as "v" followed by "\r".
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
        // An empty path marks the row that needs a real file. The temporary file has a name only
        // once it is opened, and it stays on disk after close until the object goes out of scope.
        if (path.isEmpty()) {
            QVERIFY(file.open());
            file.write(content);
            file.close();
            path = file.fileName();
        }
        DotEnv env;
        // Loading a good value first shows that a failed load also discards what was there: the
        // later read throws instead of giving "before" or the default passed to it.
        env.loadText("API_BASE_URL=before\n");
        QVERIFY_THROWS_EXCEPTION(StoreError, env.load(path));
        QVERIFY(!env.isInitialized());
        QVERIFY_THROWS_EXCEPTION(NotInitializedError, env.value("API_BASE_URL", "default"));
    }
};

QTEST_GUILESS_MAIN(DotEnvTest)
#include "dotenv_test.moc"
