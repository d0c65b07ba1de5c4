/*
 * Exercises a settings store kept in an INI file by writing through it and reading back through
 * the same store, a second store or plain QSettings. The tests share one temporary folder, which
 * initTestCase makes the user's configuration folder, and those that write use a different file
 * each, so no test depends on another's keys. Each read, write, removal and reload goes through
 * runTask, which hands back the result or lets the store's exception through.
 */
#include "platform/failure.h"
#include "platform/preference_store.h"

#include "support/run_task.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class PreferenceStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_configHome;

private slots:
    void initTestCase() {
        // Must be set before anything asks QSettings for the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toUtf8());
    }

    void defaultFileFollowsXdgConfigHome() {
        QCOMPARE(PreferenceStore::defaultFilePath(), m_configHome.filePath("velmora/velmora.ini"));
    }

    void writesReadsAndRemovesTopLevelKeys() {
        // Nothing in this test creates the velmora folder, so the first write relies on the store
        // to do it.
        PreferenceStore store(m_configHome.filePath("velmora/velmora.ini"));
        runTask(store.writeText("EosID", "000256aa"));
        runTask(store.writeText("PlayerName", QString::fromUtf8("สมชาย")));
        runTask(store.writeFlag("RememberDiscord", true));

        QCOMPARE(runTask(store.readText("EosID")), std::optional<QString>("000256aa"));
        QCOMPARE(runTask(store.readText("PlayerName")),
                 std::optional<QString>(QString::fromUtf8("สมชาย")));
        QCOMPARE(runTask(store.readFlag("RememberDiscord")), std::optional<bool>(true));
        QCOMPARE(runTask(store.readText("Missing")), std::nullopt);

        // Another reader of the same file sees the keys at the top level.
        QSettings raw(store.filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value("EosID").toString(), QString("000256aa"));

        runTask(store.remove("EosID"));
        QCOMPARE(runTask(store.readText("EosID")), std::nullopt);
        // Removing a key that is already gone has to succeed quietly; an exception here would fail
        // the test.
        runTask(store.remove("EosID"));
    }

    void reloadSeesAnotherWriter() {
        const QString path = m_configHome.filePath("shared.ini");
        PreferenceStore reader(path);
        PreferenceStore writer(path);
        // Reading first lets the reader settle on a state without the key, so the value found
        // later shows that reload() picks up another store's write.
        QCOMPARE(runTask(reader.readText("SessionToken")), std::nullopt);
        runTask(writer.writeText("SessionToken", "renewed"));
        runTask(reader.reload());
        QCOMPARE(runTask(reader.readText("SessionToken")), std::optional<QString>("renewed"));
    }

    void unwritableStoreFailsAndRecovers() {
        // A regular file where the folder should be: no user, not even root, can write there.
        const QString blocker = m_configHome.filePath("blocker");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PreferenceStore store(blocker + "/velmora.ini");

        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.writeText("EosID", "x")));

        QVERIFY(QFile::remove(blocker));
        // The same store object is used again: once the file is out of the way, the write has to
        // create the folder "blocker" and must not be held back by the earlier failure.
        runTask(store.writeText("EosID", "x"));
        QCOMPARE(runTask(store.readText("EosID")), std::optional<QString>("x"));
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "preference_store_test.moc"
