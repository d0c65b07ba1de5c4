/*
 * Builds JSON texts nested to a chosen depth and checks which ones the parser takes. The rows sit
 * on both sides of maxJsonDepth, for arrays and for objects, and the test method runs once for
 * each row. A separate case checks that cut-off text keeps its own error type.
 */
#include "platform/bounded_json.h"
#include "platform/failure.h"
#include "platform/http_response.h"

#include <QTest>

namespace {
std::string nested(int depth, char open, char close) {
    // An object level needs a key before its value, so depth 2 gives {"a":{"a":1}} where arrays
    // give [[1]].
    const std::string element = open == '{' ? std::string("{\"a\":") : std::string(1, open);
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += element;
    text += "1";
    text += std::string(size_t(depth), close);
    return text;
}
} // namespace

// Outside JSON nested too deep is malformed, before it is built.
class BoundedJsonTest : public QObject {
    Q_OBJECT
private slots:
    void refusesOnlyTooDeepDocuments_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        for (const auto& [name, open, close] :
             {std::tuple{"arrays", '[', ']'}, std::tuple{"objects", '{', '}'}}) {
            QTest::addRow("%s, %d deep", name, maxJsonDepth)
                << QByteArray::fromStdString(nested(maxJsonDepth, open, close)) << true;
            QTest::addRow("%s, %d deep", name, maxJsonDepth + 1)
                << QByteArray::fromStdString(nested(maxJsonDepth + 1, open, close)) << false;
            QTest::addRow("%s, 100000 deep", name)
                << QByteArray::fromStdString(nested(100000, open, close)) << false;
        }
    }
    void refusesOnlyTooDeepDocuments() {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        try {
            parseJson(text);
            // Reaching this line means the text was parsed, which is a failure for a row that
            // expects refusal.
            QVERIFY(accepted);
        } catch (const DecodeError& failure) {
            QVERIFY2(!accepted, qPrintable(failure.message()));
            // The rows follow maxJsonDepth but this text spells out 64, so a changed limit has to
            // be matched here.
            QVERIFY(failure.message().contains(QLatin1String("nested deeper than 64 levels")));
        }
    }

    void notJsonIsStillAParseError() {
        QVERIFY_THROWS_EXCEPTION(Json::parse_error, parseBoundedJson<Json>(std::string("[1,")));
    }
};

QTEST_GUILESS_MAIN(BoundedJsonTest)
#include "bounded_json_test.moc"
