#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The service's ISO-8601 date-times: "2026-12-22T10:15:30.123Z", "2026-12-22 17:15:30+07:00",
// "20261222T101530", a date alone. Without a zone designator the time is local time.
namespace ServiceDateTime {
// Throws DecodeError for a text that is not such a date-time.
QDateTime parse(const QString& text);
// The same, none for a text that is not such a date-time.
std::optional<QDateTime> tryParse(const QString& text);
} // namespace ServiceDateTime
