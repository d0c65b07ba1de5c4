#pragma once

#include "http_response.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DiscordAuthService;

// The state behind the sign-in card shown while no EOS ID is loaded: signs the member in with
// Discord in the browser, remembers the Discord user, and starts them online (realtime link, the
// EOS-ID check, stored EOS ID and player name) before handing the check's reply to the card
// screen.
class DiscordLoginCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A DiscordLoginCardSlot makes it")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool waitingForBrowser READ waitingForBrowser NOTIFY changed)
    Q_PROPERTY(bool remember READ remember NOTIFY changed)
    Q_PROPERTY(bool rememberEnabled READ rememberEnabled NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(bool mainButtonEnabled READ mainButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY changed)
    Q_PROPERTY(bool showsSignOut READ showsSignOut NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY changed)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY changed)
    Q_PROPERTY(bool showsSignInLink READ showsSignInLink NOTIFY changed)
    Q_PROPERTY(bool signInLinkCopied READ signInLinkCopied NOTIFY changed)

public:
    // Called once the member is ready to go online, with the EOS ID and the whole reply of the
    // EOS-ID check (code 200).
    using SignedInHandler = std::function<void(const QString& eosId, const Json& reply)>;

    DiscordLoginCardController(SignedInHandler onSignedIn, QString initialMessage,
                               QObject* parent = nullptr);
    // Stops a running attempt without it touching anything of the card.
    ~DiscordLoginCardController() override;

    bool busy() const { return _busy; }
    bool waitingForBrowser() const { return _waitingForBrowser; }
    bool remember() const { return _remember; }
    bool rememberEnabled() const { return !_busy; }
    bool hasUser() const { return _user.has_value(); }
    // "พร้อมออนไลน์: " and the user's name; empty without a user.
    QString readyText() const;
    QString mainButtonText() const;
    bool mainButtonEnabled() const { return !_busy; }
    bool showsCancel() const { return _waitingForBrowser; }
    bool showsSignOut() const { return _user && !_busy; }
    const QString& statusText() const { return _statusText; }
    bool showsStatus() const { return !_statusText.isEmpty(); }
    // Grey for the hint of a running attempt, red for a failure or a browser that did not open.
    QString statusColor() const;
    // The running attempt's authorization link when the browser could not be opened, for the
    // member to open elsewhere; empty otherwise.
    const QString& signInLink() const { return _signInLink; }
    bool showsSignInLink() const { return !_signInLink.isEmpty(); }
    bool signInLinkCopied() const { return _signInLinkCopied; }

    // The card screen's new configuration.
    void setInitialMessage(const QString& initialMessage);
    // Reads the stored Discord user again, as when the card was made: the keychain answers
    // again after it could not be read. An idle card only.
    void reloadUser();

    Q_INVOKABLE void _login();
    Q_INVOKABLE void _cancel();
    Q_INVOKABLE void _signOut();
    Q_INVOKABLE void openProfilePage();
    Q_INVOKABLE void copySignInLink();
    // A null value (a check box without a value) counts as ticked.
    Q_INVOKABLE void setRemember(const QVariant& remember);

signals:
    void changed();

private:
    // What one run of _login owns: its id and the sign-in service it created, if any.
    struct Attempt {
        int id = 0;
        std::shared_ptr<DiscordAuthService> service;
    };

    // The steps run as static functions over a guarded pointer, because the card may be gone
    // whenever one of them resumes.
    static bool _isCurrent(const QPointer<DiscordLoginCardController>& card,
                           const Attempt& attempt);
    static QCoro::Task<void> _loadUser(QPointer<DiscordLoginCardController> card);
    static QCoro::Task<void> _runAttempt(QPointer<DiscordLoginCardController> card,
                                         std::shared_ptr<Attempt> attempt);
    static QCoro::Task<void> _attemptSteps(QPointer<DiscordLoginCardController> card,
                                           std::shared_ptr<Attempt> attempt);
    static QCoro::Task<void> _browserSignIn(QPointer<DiscordLoginCardController> card,
                                            std::shared_ptr<Attempt> attempt, QString deviceId);
    static QCoro::Task<void> _showFailure(QPointer<DiscordLoginCardController> card,
                                          std::shared_ptr<Attempt> attempt,
                                          std::exception_ptr failure);
    static void _finish(const QPointer<DiscordLoginCardController>& card, const Attempt& attempt);
    static QCoro::Task<void> _signOutSteps(QPointer<DiscordLoginCardController> card);
    // Forgets the stored session and drops the realtime link's authentication.
    static QCoro::Task<void> _clearSession();
    static QCoro::Task<void> _openProfilePage();

    SignedInHandler _onSignedIn;
    QString _initialMessage;
    bool _busy = false;
    bool _waitingForBrowser = false;
    bool _remember = true;
    QString _statusText;
    QString _signInLink;
    bool _signInLinkCopied = false;
    std::optional<Json> _user;
    std::shared_ptr<DiscordAuthService> _authService;
    int _attemptId = 0;
};
