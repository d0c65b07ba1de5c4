#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// The card session's stored EOS ID and player name, and the token gateway of the service calls.
class EosService {
public:
    static QCoro::Task<std::optional<QString>> loadToken();
    // Stores a renewed token and hands it to the realtime link for its next handshake.
    static QCoro::Task<void> saveToken(QString token);
    static QCoro::Task<void> saveEosId(QString eosId);
    static QCoro::Task<void> savePlayerName(QString name);

    // Where saveToken hands a renewed token; the realtime link registers itself here.
    using TokenHandoff = std::function<void(const QString& token)>;
    static void setTokenHandoff(TokenHandoff handoff);
};
