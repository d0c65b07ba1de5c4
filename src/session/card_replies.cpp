#include "card_replies.h"

#include "json_reading.h"
#include "platform/failure.h"

namespace CardReplies {

Json checkEnvelope(const HttpResponse& response) {
    try {
        return response.jsonObject();
    } catch (const DecodeError&) {
        throw GeneralError(
            QStringLiteral("ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP %1)").arg(response.status));
    }
}

std::optional<QString> claimRefusal(const HttpResponse& response) {
    const Json body = response.json();
    if (response.status == 200)
        return std::nullopt;
    const Json* message = JsonReading::member(body, "message");
    if (!message)
        return QStringLiteral("สะสมแต้มออนไลน์ล้มเหลว");
    if (!message->is_string())
        throw DecodeError(QStringLiteral("The reply's `message` is not a text"));
    return QString::fromStdString(message->get<std::string>());
}

std::optional<ClaimCredit> claimCredit(const HttpResponse& response) {
    const Json body = response.json();
    const Json* data = JsonReading::member(body, "data");
    const Json* gained = data ? JsonReading::member(*data, "pointsAdded") : nullptr;
    const Json* total = data ? JsonReading::member(*data, "totalPoints") : nullptr;
    const std::optional<qint64> gainedNumber =
        gained ? JsonReading::truncatedNumber(*gained) : std::nullopt;
    const std::optional<qint64> totalNumber =
        total ? JsonReading::truncatedNumber(*total) : std::nullopt;
    if (!gainedNumber || !totalNumber)
        return std::nullopt;
    return ClaimCredit{*gainedNumber, *totalNumber};
}

Json releaseReply(const HttpResponse& response) {
    // This endpoint's replies are read in the charset they declare.
    Json reply = parseJson(response.textInDeclaredCharset().toUtf8());
    if (response.status != 200) {
        const Json* message = JsonReading::member(reply, "message");
        throw GeneralError(message ? JsonReading::textForm(*message)
                                   : QStringLiteral("เกิดข้อผิดพลาดในการเรียก API updateeosid"));
    }
    if (!reply.is_object())
        throw DecodeError(QStringLiteral("The reply is not a JSON object"));
    return reply;
}

std::optional<QString> releaseRefusal(const Json& envelope) {
    const Json* code = JsonReading::member(envelope, "code");
    if (code && *code == 200)
        return std::nullopt;
    const Json* message = JsonReading::member(envelope, "message");
    return message ? JsonReading::textForm(*message) : QStringLiteral("null");
}

} // namespace CardReplies
