/*
 * Builds online sessions from JSON items, reading each field leniently so that one odd value does
 * not fail the whole list.
 */
#include "online_session.h"

#include "session/json_reading.h"

namespace {

std::optional<QString> text(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    // The type is checked first because get would throw on a number or null.
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

OnlineSession::OnlineSession(std::optional<QString> playerName, std::optional<QString> startTime)
    : m_playerName(std::move(playerName))
    , m_startTime(std::move(startTime)) {
}

OnlineSession OnlineSession::fromJson(const Json& json) {
    return OnlineSession(text(json, "PlayerName"), text(json, "StartTime"));
}

// Gives one session per item in the same order, including items with neither text.
QList<OnlineSession> OnlineSession::listFromJson(const QList<Json>& items) {
    QList<OnlineSession> sessions;
    sessions.reserve(items.size());
    for (const Json& item : items)
        sessions.append(fromJson(item));
    return sessions;
}
