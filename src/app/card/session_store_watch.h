#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class TransientMessages;

// What the stored session holds for the card.
struct StoredCardSession {
    std::optional<QString> playerName;
    // None once signed out.
    std::optional<QString> eosId;
    // There was no token: the stored session has been cleared.
    bool signedOut = false;
};

// The stored session's stores, the keychain and the preference file: reads the stored session
// and keeps account of whether it can be read. A store that cannot be read is said where the
// member looks (the screen's message, or over the card the message bar) and leaves the stored
// session as it is; once the store answers again the notice goes.
class SessionStoreWatch : public QObject {
    Q_OBJECT
public:
    explicit SessionStoreWatch(TransientMessages& messages, QObject* parent = nullptr);

    // The store has answered at least once.
    bool hasRead() const { return m_read; }
    // The last read failed; the heartbeat's beat reads again.
    bool isUnreachable() const { return m_unreachable; }

    // Reads the stored session; without a token it is cleared. A store that cannot be read
    // throws StoreError.
    static QCoro::Task<StoredCardSession> read();
    static QCoro::Task<std::optional<QString>> readPlayerName();

    // The store could not be read, which `notice` tells the member. Over the card (`cardShown`)
    // the message bar says so, unless it already does; elsewhere `screenMessage` becomes the
    // notice.
    void noteUnreachable(const QString& notice, bool cardShown, QString& screenMessage);
    // The store answered: after it could not, its notice leaves `screenMessage` and the bar.
    void noteAnswered(QString& screenMessage);
    // A sign-in went through: says so when the keychain could not keep its token.
    void noteSignedIn();

signals:
    void changed();
    // The store could be read again after it could not.
    void answeredAgain();

private:
    TransientMessages& m_messages;
    bool m_read = false;
    bool m_unreachable = false;
    // The notice of the last failed read, taken back once the store answers.
    QString m_notice;
};
