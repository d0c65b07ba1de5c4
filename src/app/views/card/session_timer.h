#pragma once

#include "helpers/short_text.h"
#include "models/player_data.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The card's session timer: it counts while the member holds an active rank, a session has
// started and the player is not in the game, and it runs while that count is live. With the
// realtime link down the service may have stopped counting, so the timer stands at what was
// known when the link went (`knownUntil`) instead of running on.
class SessionTimer {
public:
    static inline const QString runningColor = QStringLiteral("#047857");
    static inline const QString stoppedColor = QStringLiteral("#64748B");

    SessionTimer(const PlayerData& record, std::optional<QDateTime> sessionStart,
                 std::optional<QDateTime> knownUntil = std::nullopt);

    bool isRunning() const { return m_counting && !m_knownUntil; }
    // The time counted so far (up to `knownUntil` when that is set), "00:00:00" while nothing
    // counts.
    QString text(const QDateTime& now) const;
    void appendText(ShortText& text, const QDateTime& now) const;
    // The colour of the card's label and border.
    QString color() const { return isRunning() ? runningColor : stoppedColor; }
    // The whole seconds counted so far, at least 0; 0 while nothing counts.
    qint64 liveSeconds(const QDateTime& now) const;

private:
    qint64 countedMilliseconds(const QDateTime& now) const;

    std::optional<QDateTime> m_sessionStart;
    std::optional<QDateTime> m_knownUntil;
    bool m_counting;
};
