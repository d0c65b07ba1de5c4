#pragma once

#include "models/player_data.h"
#include "platform/context_task.h"
#include "platform/http_response.h"

#include <QObject>
#include <QString>
#include <optional>

class CardSession;
class ClaimSchedule;
class TransientMessages;

// Follows the player into and out of the game: in the game the session stops counting and the
// member is told so in a modal notice (only while the app is in the foreground, one at a time);
// out of it the card session is taken up again and counts from zero.
class GamePresence : public QObject {
    Q_OBJECT
public:
    // The bar that says the player is back from the game, under its white text.
    static inline const QString backColor = QStringLiteral("#047857");

    GamePresence(CardSession& session, ClaimSchedule& schedule, TransientMessages& messages,
                 QObject* parent = nullptr);

    // The realtime link's login event, or a heartbeat that found the player in the game.
    void handleInGameLoginDetected(const Json& event);
    // The realtime link's logout event, or a heartbeat that found the player out of the game
    // with `record`; without a record the card starts again.
    void handleGameLogoutDetected(const Json& event,
                                  std::optional<PlayerData> record = std::nullopt);
    bool isNoticeOpen() const { return m_openNotice.has_value(); }
    // The open notice's text, for a view made after it was asked for.
    const std::optional<QString>& openNotice() const { return m_openNotice; }
    // The view reports that the notice closed, in whatever way.
    void noticeClosed();
    // Closes the open notice (the screen ends).
    void closeNotice();

signals:
    void noticeRequested(const QString& text);
    void noticeCloseRequested();
    // The player went into the game: the session stopped counting.
    void countingPaused();
    // Out of the game, the card session was taken up again.
    void countingResumed();

private:
    ContextTask takeUpSession(Json event, std::optional<PlayerData> record);
    // Whether `event` concerns the member of the session.
    bool concernsMember(const Json& event) const;

    CardSession& m_session;
    ClaimSchedule& m_schedule;
    TransientMessages& m_messages;
    std::optional<QString> m_openNotice;
};
