#pragma once

#include "platform/http_response.h"
#include "update_platform.h"

#include <QObject>
#include <QString>
#include <optional>

// The service's version rules for this app, and the state of the card's check that the sign-in
// card and the status panel show as a code. A version below the minimum (forced) or a newer one
// not dismissed yet sends the member to the update screen; it stays there until the member skips
// it or returns to sign-in, whatever the checks meanwhile report.
class UpdatePolicy : public QObject {
    Q_OBJECT
public:
    enum class State {
        NoCard,         // 400: before the first check, after sign-out, or skipped without a card
        CardLoaded,     // 200
        CheckRefused,   // the service's own code for the refusal (400 without one)
        Unreachable,    // 500: no readable reply
        UpdateRequired, // 401: the update screen shows
    };

    explicit UpdatePolicy(UpdatePlatform platform = builtUpdatePlatform(),
                          QObject* parent = nullptr);

    State state() const { return m_state; }
    int code() const;
    bool showsUpdateScreen() const { return m_state == State::UpdateRequired; }

    // A check's outcome; none of them leaves the update screen.
    void noteCardLoaded();
    void noteCheckRefused(std::optional<int> code);
    void noteUnreachable();
    // A check refused because this version is below the minimum (a code 401 with its `data`).
    // Texts of another type throw DecodeError before anything changes.
    void requireUpdate(const Json& data);
    // Back to sign-in, from wherever.
    void noteSignedOut();
    // The update screen's skip: back to the card or the sign-in.
    void skip(bool hasCard);
    // A version event of the realtime link (or the version check). When it sends the member to
    // the update screen, the screen's text.
    std::optional<QString> applyVersionEvent(const Json& event);

    bool isForceUpdate() const { return m_forced; }
    bool hasNewVersion() const { return m_newVersion; }
    bool isDismissed() const { return m_dismissed; }
    const std::optional<QString>& downloadUrl() const { return m_downloadUrl; }
    const std::optional<QString>& downloadUrlMsix() const { return m_downloadUrlMsix; }
    const std::optional<QString>& lastVersion() const { return m_lastVersion; }
    const std::optional<QString>& minVersion() const { return m_minVersion; }
    // What the update screen's download button and the banner's button open: on Windows the
    // MSIX package (else the plain download), elsewhere the plain download only.
    std::optional<QString> updateTarget() const;
    // A newer version the member may skip, not skipped yet.
    bool isRecommendedBannerShown() const;

signals:
    void changed();

private:
    void setState(State state);

    const UpdatePlatform m_platform;
    State m_state = State::NoCard;
    int m_refusedCode = 400;
    bool m_forced = false;
    bool m_newVersion = false;
    bool m_dismissed = false;
    std::optional<QString> m_downloadUrl;
    std::optional<QString> m_downloadUrlMsix;
    std::optional<QString> m_lastVersion;
    std::optional<QString> m_minVersion;
};
