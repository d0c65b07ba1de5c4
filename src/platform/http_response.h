#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Parses JSON text; a syntax error throws DecodeError with the reader's own description.
Json parseJson(const QByteArray& utf8);

// One complete HTTP reply: status, raw body, the Content-Type it named and its Date as written.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // Empty when the reply had none; initialised, so that a reply may be written without it.
    QByteArray date = {};

    // The body as strict UTF-8; invalid bytes throw DecodeError.
    QString text() const;
    // The body in the character set the Content-Type names, Latin-1 when it names none or one
    // that is not known; a UTF-8 body with invalid bytes throws DecodeError.
    QString textInDeclaredCharset() const;
    // The body decoded as strict UTF-8 and parsed as JSON.
    Json json() const;
    // As json(), but the value must be an object.
    Json jsonObject() const;
};
