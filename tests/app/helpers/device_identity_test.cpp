/*
 * Checks how a device gets its identifier and version. Where Windows data is available, the
 * identifier is built from the computer name and product id; otherwise it is a random installation
 * id kept in the preferences. getDeviceInfo takes its sources as callables, and
 * InstallationDeviceIdStore takes its random bytes the same way, so the tests can make either fail
 * or repeat exactly. The stores are reached through PreferenceStore's shared instance, so a
 * TestStores object must exist before an installation id is loaded.
 */
#include "platform/failure.h"
#include "platform/log.h"
#include "session/device_info.h"
#include "session/installation_device_id_store.h"
#include "support/test_stores.h"

#include "support/run_task.h"
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The second lambda copies both strings, so the sources stay usable after this function returns
// and its parameters are gone. The version "3.1.1" and build "0" are joined to 3.1.1.0.
DeviceInfoSources windowsSources(QString computerName, QString productId) {
    return {[] {
                return DeviceInfoSources::Package{"3.1.1", "0"};
            },
            [=] {
                return DeviceInfoSources::Windows{computerName, productId};
            }};
}

// Bytes 0, 1, 2, ... on the first draw, 100, 101, ... on the second: each draw is new.
InstallationDeviceIdStore::RandomBytes countingBytes(int* draws) {
    // The counter belongs to the caller and must outlive the store. It sets the value of the bytes
    // and also lets a test see how often new ones were drawn.
    return [draws](int size) {
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(*draws * 100 + i);
        ++*draws;
        return bytes;
    };
}

} // namespace

class DeviceIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void cleansAndCutsPerUtf16CodeUnit_data() {
        QTest::addColumn<QString>("computerName");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<QString>("deviceId");

        // The letter ü is one UTF-16 code unit and becomes one underscore, while dots and hyphens
        // are kept.
        QTest::newRow("non-ASCII letter")
            << QString::fromUtf8("Jürgen-PC.corp.local") << "00330-80000-00000-AA123"
            << "WIN-J_rgen-PC.corp.local-00330-80000-00000-AA123";
        // The emoji is a surrogate pair, two code units, and so becomes two underscores. The colon
        // is kept.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("PC😀:1") << "id"
                                                 << "WIN-PC__:1-id";
        QTest::newRow("spaces and slashes") << "my pc/x"
                                            << "a b"
                                            << "WIN-my_pc_x-a_b";
        // An empty part keeps its separator, so the name's place stays visible as a double hyphen.
        QTest::newRow("computer name call failed") << ""
                                                   << "P"
                                                   << "WIN--P";
        QTest::newRow("product id missing") << "PC"
                                            << ""
                                            << "WIN-PC-";
        // "WIN-" is 4 units, the name 122, the hyphen 1 and the product id 1, which makes 128.
        QTest::newRow("exactly 128 stays whole") << QString(128 - 6, 'a') << "b"
                                                 << "WIN-" + QString(122, 'a') + "-b";
        // After the 4 units of "WIN-" there is room for 124 more. The name fills them, and the
        // hyphen and the product id are lost.
        QTest::newRow("200 is cut to 128") << QString(200, 'c') << "d"
                                           << "WIN-" + QString(124, 'c');
    }
    void cleansAndCutsPerUtf16CodeUnit() {
        QFETCH(QString, computerName);
        QFETCH(QString, productId);
        QFETCH(QString, deviceId);
        const DeviceInfo info = runTask(getDeviceInfo(windowsSources(computerName, productId)));
        QCOMPARE(info.deviceId, deviceId);
        QCOMPARE(info.version, QString("3.1.1.0"));
    }

    void fallsBackWhenSourcesFail() {
        // The fallback identifier is saved, so this test needs stores of its own.
        TestStores stores;
        LogCapture log;
        const DeviceInfo info = runTask(getDeviceInfo(DeviceInfoSources{
            []() -> DeviceInfoSources::Package { throw StateError("no package"); },
            []() -> DeviceInfoSources::Windows { throw StateError("not Windows"); }}));
        // A failing package source does not stop the call: a built-in version is used and a
        // warning is logged.
        QCOMPARE(info.version, QString("3.1.1.0"));
        QVERIFY(QRegularExpression("^INSTALL-[0-9a-f]{32}$").match(info.deviceId).hasMatch());
        QCOMPARE(log.debugLines(),
                 QStringList({"⚠️ Warning reading PackageInfo: Bad state: no package",
                              "⚠️ Warning reading DeviceInfo: Bad state: not Windows"}));
        // The same installation, the same identifier.
        QCOMPARE(runTask(getDeviceInfo(DeviceInfoSources::system())).deviceId, info.deviceId);
    }

    void versionComesFromTheBuild() {
        const DeviceInfo info = runTask(getDeviceInfo(windowsSources("PC", "P")));
        QCOMPARE(info.version, QString("3.1.1.0"));
    }

    void storedIdIsKeptAsItIs_data() {
        QTest::addColumn<QString>("stored");
        // A stored id is used without any check of its form; only an empty one is replaced.
        QTest::newRow("not hex") << "hand-written id";
        QTest::newRow("32 hex") << "00112233445566778899aabbccddeeff";
    }
    void storedIdIsKeptAsItIs() {
        QFETCH(QString, stored);
        TestStores stores;
        runTask(stores.preferences().writeText("OnlineCardInstallationId", stored));
        int draws = 0;
        InstallationDeviceIdStore store(countingBytes(&draws));
        QCOMPARE(runTask(store.load()), stored);
        // A stored id must not cost any random bytes.
        QCOMPARE(draws, 0);
    }

    void emptyStoredIdIsReplacedAndPersisted() {
        TestStores stores;
        runTask(stores.preferences().writeText("OnlineCardInstallationId", ""));
        int draws = 0;
        InstallationDeviceIdStore store(countingBytes(&draws));
        const QString id = runTask(store.load());
        // The sixteen bytes 0 to 15, written as two lower-case hex digits each.
        QCOMPARE(id, QString("000102030405060708090a0b0c0d0e0f"));
        QCOMPARE(runTask(stores.preferences().readText("OnlineCardInstallationId")),
                 std::optional(id));
    }

    void concurrentLoadsShareOneId() {
        TestStores stores;
        int draws = 0;
        InstallationDeviceIdStore store(countingBytes(&draws));
        // Both loads are requested before either result is awaited. They have to agree on one id,
        // with a single draw of bytes, or the device could end up with two identities.
        auto first = store.load();
        auto second = store.load();
        QCOMPARE(runTask(std::move(first)), runTask(std::move(second)));
        QCOMPARE(runTask(store.load()), QString("000102030405060708090a0b0c0d0e0f"));
        QCOMPARE(draws, 1);
    }

    void persistFailureIsForgottenAndRetriedWithNewBytes() {
        TestStores stores;
        // A regular file stands where the preference file's directory would have to be, so the
        // file below it cannot be created and the write fails.
        const QString blocker = stores.directory() + "/blocker";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PreferenceStore unwritable(blocker + "/velmora.ini");
        PreferenceStore::setInstance(&unwritable);

        int draws = 0;
        InstallationDeviceIdStore store(countingBytes(&draws));
        try {
            runTask(store.load());
            QFAIL("the load should have failed");
        } catch (const StateError& e) {
            QCOMPARE(e.message(), QString("Cannot persist the online card device ID"));
        }

        // The working store has to be back in place before the retry, and before unwritable goes
        // out of scope while still being the shared instance.
        PreferenceStore::setInstance(&stores.preferences());
        const QString id = runTask(store.load());
        // The same store object tries again. Had it kept the failed load or its unsaved bytes, the
        // count would still be 1.
        QCOMPARE(draws, 2);
        // The second draw starts at 100, which is 0x64, and ends at 115, which is 0x73.
        QCOMPARE(id, QString("6465666768696a6b6c6d6e6f70717273"));
    }

    void secureRandomBytesHaveTheAskedSize() {
        const QByteArray a = InstallationDeviceIdStore::secureRandomBytes(16);
        QCOMPARE(a.size(), 16);
        // Two draws of 16 random bytes practically never match, so equal results would mean the
        // source repeats itself.
        QVERIFY(a != InstallationDeviceIdStore::secureRandomBytes(16));
    }
};

QTEST_GUILESS_MAIN(DeviceIdentityTest)
#include "device_identity_test.moc"
