#include "platform/web_address.h"

#include <QTest>

class WebAddressTest : public QObject {
    Q_OBJECT

private slots:
    void comparesOrigins_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("same");
        QTest::newRow("same") << "https://a.example/x?y"
                              << "https://a.example" << true;
        QTest::newRow("default port written") << "https://a.example:443/x"
                                              << "https://a.example" << true;
        QTest::newRow("default port written on the root") << "http://a.example/x"
                                                          << "http://a.example:80" << true;
        QTest::newRow("other port") << "https://a.example:8443/x"
                                    << "https://a.example" << false;
        QTest::newRow("http against https") << "http://a.example/x"
                                            << "https://a.example" << false;
        QTest::newRow("http on port 443") << "http://a.example:443/x"
                                          << "https://a.example" << false;
        QTest::newRow("upper case") << "HTTPS://A.Example/x"
                                    << "https://a.example" << true;
        QTest::newRow("other host") << "https://b.example/x"
                                    << "https://a.example" << false;
        QTest::newRow("subdomain") << "https://a.example.evil/x"
                                   << "https://a.example" << false;
        QTest::newRow("user information") << "https://member:secret@a.example/x"
                                          << "https://a.example" << true;
        QTest::newRow("relative") << "/x"
                                  << "https://a.example" << false;
    }
    void comparesOrigins() {
        QFETCH(QString, url);
        QFETCH(QString, root);
        QFETCH(bool, same);
        QCOMPARE(WebAddress::sameOrigin(QUrl(url), QUrl(root)), same);
    }
};

QTEST_GUILESS_MAIN(WebAddressTest)
#include "web_address_test.moc"
