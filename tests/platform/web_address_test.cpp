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

    void showsNoUserInformation_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("withoutQuery");
        QTest::addColumn<QString>("shown");
        const bool asItIs = false;
        QTest::newRow("user and password") << "http://member:secret@host.example:8080/ruvurav?a=1"
                                           << asItIs << "http://host.example:8080/ruvurav?a=1";
        QTest::newRow("user alone")
            << "https://member@host.example/" << asItIs << "https://host.example/";
        QTest::newRow("none") << "https://host.example/x" << asItIs << "https://host.example/x";
        QTest::newRow("and no query") << "http://member:secret@127.0.0.1:9/checkeosid?eosid=e"
                                      << true << "http://127.0.0.1:9/checkeosid";
        QTest::newRow("not http") << "ftp://member:secret@127.0.0.1/" << asItIs
                                  << "ftp://127.0.0.1/";
    }
    void showsNoUserInformation() {
        QFETCH(QString, url);
        QFETCH(bool, withoutQuery);
        QFETCH(QString, shown);
        QCOMPARE(WebAddress::shown(QUrl(url), withoutQuery ? QUrl::RemoveQuery : QUrl::None),
                 shown);
    }
};

QTEST_GUILESS_MAIN(WebAddressTest)
#include "web_address_test.moc"
