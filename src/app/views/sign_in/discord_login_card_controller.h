#pragma once

#include "platform/http_client.h"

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
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool waitingForBrowser READ waitingForBrowser NOTIFY waitingForBrowserChanged)
    Q_PROPERTY(bool remember READ remember NOTIFY rememberChanged)
    Q_PROPERTY(bool rememberEnabled READ rememberEnabled NOTIFY busyChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString readyText READ readyText NOTIFY userChanged)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY mainButtonTextChanged)
    Q_PROPERTY(bool mainButtonEnabled READ mainButtonEnabled NOTIFY busyChanged)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY waitingForBrowserChanged)
    Q_PROPERTY(bool showsSignOut READ showsSignOut NOTIFY showsSignOutChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY statusTextChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY statusColorChanged)
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY signInLinkChanged)
    Q_PROPERTY(bool showsSignInLink READ showsSignInLink NOTIFY signInLinkChanged)
    Q_PROPERTY(bool signInLinkCopied READ signInLinkCopied NOTIFY signInLinkCopiedChanged)

public:
    // Called once the member is ready to go online, with the EOS ID and the whole reply of the
    // EOS-ID check (code 200).
    using SignedInHandler = std::function<void(const QString& eosId, const Json& reply)>;

    // The EOS-ID check goes through `checkClient`, the card screen's, so that its reply tells the
    // screen the service's clock as the screen's own requests do; without one through a client
    // of its own.
    DiscordLoginCardController(SignedInHandler onSignedIn, QString initialMessage,
                               QPointer<HttpClient> checkClient = nullptr,
                               QObject* parent = nullptr);
    // Stops a running attempt without it touching anything of the card.
    ~DiscordLoginCardController() override;

    bool busy() const { return m_busy; }
    bool waitingForBrowser() const { return m_waitingForBrowser; }
    bool remember() const { return m_remember; }
    bool rememberEnabled() const { return !m_busy; }
    bool hasUser() const { return m_user.has_value(); }
    // "พร้อมออนไลน์: " and the user's name; empty without a user.
    QString readyText() const;
    QString mainButtonText() const;
    bool mainButtonEnabled() const { return !m_busy; }
    bool showsCancel() const { return m_waitingForBrowser; }
    bool showsSignOut() const { return m_user && !m_busy; }
    const QString& statusText() const { return m_statusText; }
    bool showsStatus() const { return !m_statusText.isEmpty(); }
    // Grey for the hint of a running attempt, red for a failure or a browser that did not open.
    QString statusColor() const;
    // The running attempt's authorization link when the browser could not be opened, for the
    // member to open elsewhere; empty otherwise.
    const QString& signInLink() const { return m_signInLink; }
    bool showsSignInLink() const { return !m_signInLink.isEmpty(); }
    bool signInLinkCopied() const { return m_signInLinkCopied; }

    // The card screen's new configuration.
    void setInitialMessage(const QString& initialMessage);
    // Reads the stored Discord user again, as when the card was made: the keychain answers
    // again after it could not be read. An idle card only.
    void reloadUser();

    Q_INVOKABLE void login();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openProfilePage();
    Q_INVOKABLE void copySignInLink();
    // A null value (a check box without a value) counts as ticked.
    Q_INVOKABLE void setRemember(const QVariant& remember);

signals:
    void busyChanged();
    void waitingForBrowserChanged();
    void rememberChanged();
    void userChanged();
    void mainButtonTextChanged();
    void showsSignOutChanged();
    void statusTextChanged();
    void statusColorChanged();
    void signInLinkChanged();
    void signInLinkCopiedChanged();

private:
    // What the card showed when it last announced its changes.
    struct Shown {
        bool busy = false;
        bool waitingForBrowser = false;
        bool remember = true;
        bool hasUser = false;
        QString readyText;
        QString mainButtonText;
        bool showsSignOut = false;
        QString statusText;
        QString statusColor;
        QString signInLink;
        bool signInLinkCopied = false;
    };

    // What one run of login owns: its id and the sign-in service it created, if any.
    struct Attempt {
        int id = 0;
        std::shared_ptr<DiscordAuthService> service;
    };

    // The steps run as static functions over a guarded pointer, because the card may be gone
    // whenever one of them resumes.
    static bool isCurrent(const QPointer<DiscordLoginCardController>& card, const Attempt& attempt);
    static QCoro::Task<void> loadUser(QPointer<DiscordLoginCardController> card);
    static QCoro::Task<void> runAttempt(QPointer<DiscordLoginCardController> card,
                                        std::shared_ptr<Attempt> attempt);
    static QCoro::Task<void> attemptSteps(QPointer<DiscordLoginCardController> card,
                                          std::shared_ptr<Attempt> attempt);
    static QCoro::Task<void> browserSignIn(QPointer<DiscordLoginCardController> card,
                                           std::shared_ptr<Attempt> attempt, QString deviceId);
    static QCoro::Task<void> showFailure(QPointer<DiscordLoginCardController> card,
                                         std::shared_ptr<Attempt> attempt,
                                         std::exception_ptr failure);
    static void finish(const QPointer<DiscordLoginCardController>& card, const Attempt& attempt);
    static QCoro::Task<void> signOutSteps(QPointer<DiscordLoginCardController> card);
    // Forgets the stored session and drops the realtime link's authentication.
    static QCoro::Task<void> clearSession();
    static QCoro::Task<void> openProfilePageTask();

    Shown shown() const;
    // Announces what changed since the last announcement, once the state is whole again.
    void announce();

    SignedInHandler m_onSignedIn;
    QPointer<HttpClient> m_checkClient;
    QString m_initialMessage;
    bool m_busy = false;
    bool m_waitingForBrowser = false;
    bool m_remember = true;
    QString m_statusText;
    QString m_signInLink;
    bool m_signInLinkCopied = false;
    std::optional<Json> m_user;
    std::shared_ptr<DiscordAuthService> m_authService;
    int m_attemptId = 0;
    Shown m_shown;
};
