/*
 * Checks how the about view's component list is built: componentsFor parses a JSON text and keeps
 * the entries whose platforms name the one asked for. The first test runs the real shippedList()
 * through it, while the next two pass in small hand-made lists, so parsing is checked apart from
 * what ships. The last test covers where the licence texts lie and which platform the program
 * reports.
 */
#include "views/about/about_sheet_display.h"

#include <QTest>

// The about view's list: the components of this platform, from the list the packages' licence
// folders are made from.
class AboutSheetDisplayTest : public QObject {
    Q_OBJECT

    static QStringList names(const QList<ShippedComponent>& components) {
        // Keeps the order of the components, so the comparison with the expected names checks
        // their order too.
        QStringList found;
        for (const ShippedComponent& component : components)
            found << component.name;
        return found;
    }

private slots:
    void eachPlatformListsWhatItShips_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("windows") << "windows"
                                 << QStringList{"Qt",
                                                "QtKeychain",
                                                "QCoro",
                                                "nlohmann/json",
                                                "Noto Sans Symbols, Symbols 2 and Math",
                                                "MinGW-w64 runtime"};
        QTest::newRow("linux") << "linux"
                               << QStringList{"Qt", "QtKeychain", "QCoro", "nlohmann/json",
                                              "Noto Sans Symbols, Symbols 2 and Math"};
        // A platform that no entry names gets an empty list, and the loop over the fields then has
        // nothing to check.
        QTest::newRow("other") << "android" << QStringList{};
    }
    void eachPlatformListsWhatItShips() {
        QFETCH(QString, platform);
        QFETCH(QStringList, expected);
        const QList<ShippedComponent> components =
            AboutSheetDisplay::componentsFor(AboutSheetDisplay::shippedList(), platform);
        QCOMPARE(names(components), expected);
        // The comparison above sees names only. Each failure here prints the component's name or
        // source, since the data row alone would not tell which entry is incomplete.
        for (const ShippedComponent& component : components) {
            QVERIFY2(!component.version.isEmpty() && !component.license.isEmpty(),
                     qPrintable(component.name));
            QVERIFY2(component.source.startsWith("https://"), qPrintable(component.source));
        }
    }

    void aComponentTakesEveryField() {
        // moc reads this file too, and cannot parse a raw string.
        const QByteArray list =
            "{\"components\": ["
            "{\"name\": \"A\", \"version\": \"1\", \"license\": \"MIT\", \"source\": "
            "\"https://a.test/\","
            " \"note\": \"inside\", \"platforms\": [\"linux\"]},"
            "{\"name\": \"B\", \"version\": \"2\", \"license\": \"BSD-3-Clause\","
            " \"source\": \"https://b.test/\", \"platforms\": [\"windows\", \"linux\"]}]}";
        const QList<ShippedComponent> components = AboutSheetDisplay::componentsFor(list, "linux");
        QCOMPARE(components.size(), 2);
        QCOMPARE(components[0].name, QString("A"));
        QCOMPARE(components[0].version, QString("1"));
        QCOMPARE(components[0].license, QString("MIT"));
        QCOMPARE(components[0].source, QString("https://a.test/"));
        QCOMPARE(components[0].note, QString("inside"));
        // B has no note in the list: the field reads as an empty string and the component is still
        // listed.
        QCOMPARE(components[1].note, QString());
    }

    void aListThatCannotBeReadListsNothing_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("no components") << QByteArray("{}");
        // Valid JSON with a component in it, but an entry without platforms belongs to none, so
        // linux does not list it.
        QTest::newRow("no platforms") << QByteArray("{\"components\": [{\"name\": \"A\"}]}");
    }
    void aListThatCannotBeReadListsNothing() {
        QFETCH(QByteArray, list);
        QVERIFY(AboutSheetDisplay::componentsFor(list, "linux").isEmpty());
    }

    void theLicenceTextsAreWhereEachPackagePutsThem() {
        QVERIFY(AboutSheetDisplay::licenceTextsLocation("windows").contains("LICENSES"));
        QVERIFY(AboutSheetDisplay::licenceTextsLocation("linux").contains(
            "/usr/share/doc/velmora/copyright"));
        // Unlike the checks above, which pass their platform in, this one holds only where
        // platform() answers linux.
        QCOMPARE(AboutSheetDisplay::platform(), QString("linux"));
    }
};

QTEST_GUILESS_MAIN(AboutSheetDisplayTest)
#include "about_sheet_display_test.moc"
