#include "online_user_row_display.h"

#include "card_format.h"
#include "failure.h"
#include "json_reading.h"
#include "log.h"
#include "service_date_time.h"

namespace {

// A text member; a member of another type counts as absent.
std::optional<QString> text(const Json& entry, const char* key) {
    const Json* value = JsonReading::member(entry, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

OnlineUserRowDisplay OnlineUserRowDisplay::from(const Json& entry, int index,
                                                const QDateTime& now) {
    QString since = QStringLiteral("...");
    QString elapsed = QStringLiteral("00:00:00");
    const std::optional<QString> startTime = text(entry, "StartTime");
    if (startTime && !startTime->isEmpty()) {
        try {
            const QDateTime start = ServiceDateTime::parse(*startTime);
            since = CardFormat::clockTime(start);
            elapsed = CardFormat::_formatDuration(std::chrono::milliseconds(start.msecsTo(now)));
        } catch (const DecodeError& failure) {
            Log::console(QStringLiteral("Error parsing start time: ") + describeFailure(failure));
        }
    }
    return {index + 1, text(entry, "PlayerName").value_or(QStringLiteral("GUEST PLAYER")),
            QStringLiteral("ออนตั้งแต่: ") + since, elapsed, accentColorAt(index)};
}

QString OnlineUserRowDisplay::accentColorAt(int index) {
    if (index == 0)
        return QStringLiteral("#D97706");
    if (index == 1)
        return QStringLiteral("#64748B");
    return QStringLiteral("#0284C7");
}
