#pragma once

#include "platform/http_response.h"

#include <QList>
#include <QString>
#include <optional>

// One member online on the community's servers, as the online-users list reports them.
class OnlineSession {
public:
    OnlineSession(std::optional<QString> playerName, std::optional<QString> startTime);

    // Reads an item of the list. The list is shown whatever its items hold: a member that is
    // absent, null or not a text counts as absent, and an item that is no object has none.
    static OnlineSession fromJson(const Json& json);
    static QList<OnlineSession> listFromJson(const QList<Json>& items);

    const std::optional<QString>& playerName() const { return m_playerName; }
    // A date-time text; the row parses it.
    const std::optional<QString>& startTime() const { return m_startTime; }

    bool operator==(const OnlineSession&) const = default;

private:
    std::optional<QString> m_playerName;
    std::optional<QString> m_startTime;
};
