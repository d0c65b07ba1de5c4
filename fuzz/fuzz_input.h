#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// How a fuzz input becomes what a parser reads, the same for every target.
namespace FuzzInput {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Text as a WebSocket text frame or a stored value reaches the app: UTF-8, with invalid
// sequences replaced.
inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// An HTTP reply. An input that starts with a digit opens with one line "<status> <content type>"
// and the body follows it; any other input is a whole body, sent with status 200 as JSON.
inline HttpResponse reply(const uint8_t* data, size_t size) {
    const QByteArray input = bytes(data, size);
    if (input.isEmpty() || input[0] < '0' || input[0] > '9')
        return {200, input, "application/json"};
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray head = lineEnd < 0 ? input : input.left(lineEnd);
    qsizetype digits = 0;
    while (digits < head.size() && digits < 3 && head[digits] >= '0' && head[digits] <= '9')
        ++digits;
    return {head.left(digits).toInt(), lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1),
            head.mid(digits).trimmed()};
}

} // namespace FuzzInput
