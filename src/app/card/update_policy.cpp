/*
 * Keeps the card check's state and the service's version data, and announces changes through
 * changed(). Check outcomes move the state freely until it becomes UpdateRequired; from then on
 * they are ignored, and only a skip or a sign-out leaves it. Version events and a refused check
 * replace the version data as a whole. Dismissal is remembered separately from the state and lasts
 * until an event names another version.
 */
#include "update_policy.h"

#include "card_reply.h"
#include "session/json_reading.h"

namespace {

// What the update screen says.
const QString fallbackMinimum = QStringLiteral("3.1.1.0");
QString forcedText(const QString& minimum) {
    return QStringLiteral("เวอร์ชันของคุณเก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v") + minimum +
           QStringLiteral(") กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อเข้าใช้งานต่อ");
}
const QString recommendedText =
    QStringLiteral("ตรวจพบเวอร์ชันใหม่ แนะนำให้อัปเดตเพื่อฟีเจอร์ใหม่และเสถียรภาพที่ดียิ่งขึ้น "
                   "(หรือเลือกใช้งานเวอร์ชันนี้ต่อได้)");

// Used both ways: the code reported for the update screen, and the refusal code that leads to it.
constexpr int updateCode = 401;

} // namespace

UpdatePolicy::UpdatePolicy(UpdatePlatform platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform) {
}

int UpdatePolicy::code() const {
    switch (m_state) {
    case State::NoCard:
        return 400;
    case State::CardLoaded:
        return 200;
    case State::CheckRefused:
        return m_refusedCode;
    case State::Unreachable:
        return 500;
    case State::UpdateRequired:
        return updateCode;
    }
    return 400;
}

void UpdatePolicy::noteCardLoaded() {
    if (!showsUpdateScreen())
        setState(State::CardLoaded);
}

void UpdatePolicy::noteCheckRefused(std::optional<int> code) {
    if (showsUpdateScreen())
        return;
    // A 401 arriving here switches to the update screen without touching the links, versions or
    // forced flag.
    const State state = code == updateCode ? State::UpdateRequired : State::CheckRefused;
    // The code is compared as well as the state, so a 403 followed by a 404 is still announced
    // although both are CheckRefused.
    if (state == m_state && code.value_or(400) == m_refusedCode)
        return;
    m_state = state;
    m_refusedCode = code.value_or(400);
    emit changed();
}

void UpdatePolicy::noteUnreachable() {
    if (!showsUpdateScreen())
        setState(State::Unreachable);
}

void UpdatePolicy::requireUpdate(const Json& data) {
    // All four texts are read into locals first, so a throw leaves the members untouched.
    const std::optional<QString> downloadUrl = CardReply::textMember(data, "downloadUrl");
    const std::optional<QString> downloadUrlMsix = CardReply::textMember(data, "downloadUrlMsix");
    const std::optional<QString> lastVersion = CardReply::textMember(data, "lastVersion");
    const std::optional<QString> minVersion = CardReply::textMember(data, "minVersion");
    m_forced = true;
    m_downloadUrl = downloadUrl;
    m_downloadUrlMsix = downloadUrlMsix ? downloadUrlMsix : downloadUrl;
    m_lastVersion = lastVersion;
    m_minVersion = minVersion;
    m_state = State::UpdateRequired;
    emit changed();
}

void UpdatePolicy::noteSignedOut() {
    setState(State::NoCard);
}

void UpdatePolicy::skip(bool hasCard) {
    m_dismissed = true;
    // Set directly, because the dismissal can hide the banner even when the state stays the same,
    // and changed() must go out regardless.
    m_state = hasCard ? State::CardLoaded : State::NoCard;
    emit changed();
}

std::optional<QString> UpdatePolicy::applyVersionEvent(const Json& event) {
    const Json* forced = JsonReading::member(event, "isForceUpdate");
    const Json* fresh = JsonReading::member(event, "hasNewVersion");
    const bool isForced = forced && *forced == true;
    const bool isNew = fresh && *fresh == true;

    const std::optional<QString> lastVersion = JsonReading::optionalText(event, "lastVersion");
    if (m_lastVersion != lastVersion)
        m_dismissed = false;
    m_forced = isForced;
    m_newVersion = isNew;
    m_minVersion = JsonReading::optionalText(event, "minVersion");
    m_lastVersion = lastVersion;
    m_downloadUrl = JsonReading::optionalText(event, "downloadUrl");
    const std::optional<QString> msix = JsonReading::optionalText(event, "downloadUrlMsix");
    m_downloadUrlMsix = msix ? msix : m_downloadUrl;

    std::optional<QString> text;
    // A forced update ignores the dismissal; without a minimum from the service the text names the
    // fallback.
    if (isForced)
        text = forcedText(m_minVersion.value_or(fallbackMinimum));
    else if (isNew && !m_dismissed)
        text = recommendedText;
    // Without a text the state stays as it was, so an event never closes an open update screen.
    if (text)
        m_state = State::UpdateRequired;
    emit changed();
    return text;
}

std::optional<QString> UpdatePolicy::updateTarget() const {
    if (m_platform == UpdatePlatform::Windows)
        return m_downloadUrlMsix ? m_downloadUrlMsix : m_downloadUrl;
    return m_downloadUrl;
}

bool UpdatePolicy::isRecommendedBannerShown() const {
    return m_newVersion && !m_forced && !m_dismissed;
}

void UpdatePolicy::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}
