/*
 * Decodes the body of a reply as text or JSON and reports what is malformed as DecodeError. The
 * JSON path always goes through strict UTF-8 and ignores the declared character set, which only
 * textInDeclaredCharset consults.
 */
#include "http_response.h"

#include "bounded_json.h"

#include "failure.h"

#include <QList>
#include <QStringDecoder>

namespace {

QString decodeStrictly(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    // Stateless: a sequence cut off at the end of the body is an error, not a wait for more.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode() returns a lazy object, and the conversion does
    // the decoding that hasError() then judges. Invalid bytes become replacement characters, so
    // without that check they would pass unnoticed.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw DecodeError(
            QStringLiteral("FormatException: invalid byte sequence in the reply body"));
    return text;
}

QByteArray declaredCharset(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray parameter = part.trimmed();
        // Lower case serves the comparison only; the value is cut from the original after the 8
        // characters of "charset=". `text/html; Charset="UTF-8"` gives UTF-8.
        if (parameter.toLower().startsWith("charset="))
            return parameter.mid(8).trimmed().replace('"', "");
    }
    return {};
}

} // namespace

Json parseJson(const QByteArray& utf8) {
    try {
        return parseBoundedJson<Json>(std::string_view(utf8.constData(), size_t(utf8.size())));
    } catch (const JsonTooDeep& e) {
        throw DecodeError(QString::fromUtf8(e.what()));
    } catch (const Json::exception& e) {
        throw DecodeError(QString::fromUtf8(e.what()));
    }
}

QString HttpResponse::text() const {
    return decodeStrictly(body, QStringConverter::Utf8);
}

QString HttpResponse::textInDeclaredCharset() const {
    const auto encoding =
        QStringConverter::encodingForName(declaredCharset(contentType).constData());
    return decodeStrictly(body, encoding.value_or(QStringConverter::Latin1));
}

Json HttpResponse::json() const {
    return parseJson(text().toUtf8());
}

Json HttpResponse::jsonObject() const {
    Json value = json();
    if (!value.is_object())
        throw DecodeError(QStringLiteral("The reply is not a JSON object"));
    return value;
}
