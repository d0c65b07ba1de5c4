/*
 * Checks two string functions against tables of rows: the percent-encoding of a value and the cut
 * that turns a base URL into the service's root. Qt Test runs each slot once per row that its
 * "_data" partner adds, so a new case needs only a new row. Column names there must match the
 * QFETCH variables.
 */
#include "services/service_request.h"
#include "session/card_endpoints.h"

#include <QTest>

class ServiceRequestTest : public QObject {
    Q_OBJECT

private slots:
    void encodesLikeEncodeUriComponent_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("kept") << "AZaz09-_.!~*'()"
                              << "AZaz09-_.!~*'()";
        QTest::newRow("delimiters") << " &+/=?#%:;,@$"
                                    << "%20%26%2B%2F%3D%3F%23%25%3A%3B%2C%40%24";
        QTest::newRow("brackets and quotes") << "[]{}\"<>\\^`|"
                                             << "%5B%5D%7B%7D%22%3C%3E%5C%5E%60%7C";
        QTest::newRow("Thai") << "สม"
                              << "%E0%B8%AA%E0%B8%A1";
        // One character outside the BMP is two UTF-16 units in a QString. They have to be encoded
        // together as the four UTF-8 bytes F0 9F 8E AE, not as two separate halves.
        QTest::newRow("outside the BMP") << "🎮"
                                         << "%F0%9F%8E%AE";
    }
    void encodesLikeEncodeUriComponent() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(CardEndpoints::encodeUriComponent(value), encoded);
    }

    void findsTheServiceRoot_data() {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("root");
        QTest::newRow("trailing segment") << "https://a.example/ruvurav"
                                          << "https://a.example";
        QTest::newRow("trailing slash") << "https://a.example/ruvurav/"
                                        << "https://a.example";
        // The segment is cut only at the end of the address; with "/api" after it, the whole
        // address stays.
        QTest::newRow("in the middle") << "https://a.example/ruvurav/api"
                                       << "https://a.example/ruvurav/api";
        QTest::newRow("absent") << "https://a.example/api"
                                << "https://a.example/api";
        // One cut per call: of two trailing segments the first remains.
        QTest::newRow("twice") << "https://a.example/ruvurav/ruvurav"
                               << "https://a.example/ruvurav";
        QTest::newRow("other case") << "https://a.example/Ruvurav"
                                    << "https://a.example/Ruvurav";
        QTest::newRow("no slash before it") << "https://a.example/xruvurav"
                                            << "https://a.example/xruvurav";
    }
    void findsTheServiceRoot() {
        QFETCH(QString, baseUrl);
        QFETCH(QString, root);
        QCOMPARE(ServiceRequest::serviceRoot(baseUrl), root);
    }
};

QTEST_GUILESS_MAIN(ServiceRequestTest)
#include "service_request_test.moc"
