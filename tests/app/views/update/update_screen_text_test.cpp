/*
 * Checks the texts the update screen and its banner derive from the kind of update, three version
 * numbers and the platform. The tests set the inputs as Qt properties by name, then compare the
 * getters with the expected words. One test also watches the notify signals, since a text bound to
 * a property is refreshed only when its signal fires.
 */
#include "views/update/update_screen_text.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Lets the enum travel in a QVariant, which is how Qt Test stores the values of a column. The
// macro has to stand outside any class or function.
Q_DECLARE_METATYPE(UpdatePlatform)

class UpdateScreenTextTest : public QObject {
    Q_OBJECT

private slots:
    void wordsFollowTheKindOfUpdate_data() {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("explanation");
        const QString recommended = "มีเวอร์ชันใหม่พร้อมใช้งาน แนะนำให้อัปเดตเพื่อฟีเจอร์ใหม่และเสถียรภาพที่ดียิ่งขึ้น "
                                    "คุณสามารถเลือกอัปเดตตอนนี้ หรือเลือกใช้งานเวอร์ชันปัจจุบันต่อได้";
        QTest::newRow("forced") << true << "3.0.0.5"
                                << "3.2.0.0"
                                << "3.1.0.0"
                                << "จำเป็นต้องอัปเดตเวอร์ชันใหม่"
                                << "v3.0.0.5"
                                << "v3.2.0.0"
                                << "เวอร์ชันของคุณ (v3.0.0.5) เก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v3.1.0.0) "
                                   "กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อใช้งานต่อ";
        QTest::newRow("forced, versions unknown")
            << true << ""
            << ""
            << ""
            << "จำเป็นต้องอัปเดตเวอร์ชันใหม่"
            << "v3.1.1.0"
            << "v3.1.1.0"
            << "เวอร์ชันของคุณ (v3.1.1.0) เก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v3.1.1.0) "
               "กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อใช้งานต่อ";
        QTest::newRow("recommended") << false << "3.1.1.0"
                                     << "3.2.0.0"
                                     << "3.0.0.0"
                                     << "ตรวจพบเวอร์ชันใหม่ (แนะนำ)"
                                     << "v3.1.1.0"
                                     << "v3.2.0.0" << recommended;
    }
    void wordsFollowTheKindOfUpdate() {
        QFETCH(bool, forced);
        QFETCH(QString, installed);
        QFETCH(QString, last);
        QFETCH(QString, min);
        UpdateScreenText words;
        words.setProperty("forced", forced);
        words.setProperty("installedVersion", installed);
        words.setProperty("lastVersion", last);
        words.setProperty("minVersion", min);
        QTEST(words.title(), "title");
        QTEST(words.fromVersion(), "from");
        QTEST(words.toVersion(), "to");
        QTEST(words.explanation(), "explanation");
        // Skipping is the exact opposite of forced, so it needs no column.
        QCOMPARE(words.isSkipShown(), !forced);
    }

    void theBannerNamesTheLatestVersion_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("title");
        QTest::newRow("known") << "3.2.0.0"
                               << "มีเวอร์ชันใหม่ v3.2.0.0 พร้อมใช้งาน";
        QTest::newRow("unknown") << ""
                                 << "มีเวอร์ชันใหม่ v3.1.1.0 พร้อมใช้งาน";
    }
    // The banner depends on the latest version alone; the other fields keep their defaults.
    void theBannerNamesTheLatestVersion() {
        QFETCH(QString, last);
        UpdateScreenText words;
        words.setProperty("lastVersion", last);
        QTEST(words.bannerTitle(), "title");
    }

    // Each row lists the derived properties that must signal besides the field itself. The signals
    // follow what a text may depend on: installedVersion and minVersion announce the explanation
    // even while forced is false, when its wording names no version. lastVersion leaves the
    // explanation alone because that text does not use it.
    void eachFieldAnnouncesOnlyTheWordsItChanges_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArrayList>("announced");
        QTest::newRow("forced") << QByteArray("forced") << QVariant(true)
                                << QByteArrayList{"title", "skipShown", "explanation"};
        QTest::newRow("installed") << QByteArray("installedVersion") << QVariant("3.0.0.0")
                                   << QByteArrayList{"fromVersion", "explanation"};
        QTest::newRow("last") << QByteArray("lastVersion") << QVariant("3.2.0.0")
                              << QByteArrayList{"toVersion", "bannerTitle"};
        QTest::newRow("min") << QByteArray("minVersion") << QVariant("3.1.0.0")
                             << QByteArrayList{"explanation"};
    }
    void eachFieldAnnouncesOnlyTheWordsItChanges() {
        QFETCH(QByteArray, field);
        QFETCH(QVariant, value);
        QFETCH(QByteArrayList, announced);
        UpdateScreenText words;
        const QMetaObject& meta = UpdateScreenText::staticMetaObject;
        // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
        QList<std::pair<QByteArray, std::shared_ptr<QSignalSpy>>> spies;
        // Starting at propertyOffset skips what is inherited from QObject. Because the properties
        // are found at run time, a new one with a notify signal is checked too and must be added
        // to the rows it reacts to.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            // A property without a notify signal has nothing to spy on.
            if (!property.hasNotifySignal())
                continue;
            spies.append(
                {property.name(), std::make_shared<QSignalSpy>(&words, property.notifySignal())});
        }
        words.setProperty(field, value);
        for (const auto& [name, spy] : spies) {
            // The bool becomes the exact count: for minVersion, the spies of minVersion and
            // explanation must stand at 1 and the others at 0.
            const bool expected = name == field || announced.contains(name);
            QVERIFY2(spy->count() == int(expected), name.constData());
        }
        // The same value again changes nothing.
        words.setProperty(field, value);
        // The counts carry on from the first assignment, so a repeated signal would raise a 1 to
        // 2.
        for (const auto& [name, spy] : spies)
            QVERIFY2(spy->count() <= 1, name.constData());
    }
    void theDownloadButtonNamesThePlatformsPackage_data() {
        QTest::addColumn<UpdatePlatform>("platform");
        QTest::addColumn<QString>("text");
        QTest::newRow("linux") << UpdatePlatform::Linux << "ดาวน์โหลดเวอร์ชันใหม่";
        QTest::newRow("windows") << UpdatePlatform::Windows << "ดาวน์โหลดเวอร์ชันใหม่ (.msix)";
    }
    void theDownloadButtonNamesThePlatformsPackage() {
        QFETCH(UpdatePlatform, platform);
        UpdateScreenText words(platform);
        // The package wording depends on the platform and must hold for a forced update as well.
        words.setProperty("forced", true);
        QTEST(words.downloadText(), "text");
        // Reading by name goes through the meta-object, the way a QML binding does, and must agree
        // with the getter.
        QCOMPARE(words.property("downloadText").toString(), words.downloadText());
    }
};

QTEST_GUILESS_MAIN(UpdateScreenTextTest)
#include "update_screen_text_test.moc"
