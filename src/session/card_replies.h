#pragma once

#include "platform/http_response.h"

#include <QString>
#include <optional>

// What a successful claim added and the balance it made, as the service's reply tells them.
struct ClaimCredit {
    qint64 gained = 0;
    qint64 total = 0;
};

// How the card session's replies are read; apart from the calls so that each reading can be
// exercised on its own.
namespace CardReplies {
// /checkeosid: the reply object; a body that is not one throws GeneralError naming the status.
Json checkEnvelope(const HttpResponse& response);
// /onlinecheck: none for HTTP 200, else the reply's `message` (a generic text without one). A
// body that is not JSON, or a `message` that is not a text, throws DecodeError.
std::optional<QString> claimRefusal(const HttpResponse& response);
// /onlinecheck, a success: the `pointsAdded` and `totalPoints` of its `data` when both are
// numbers, else none.
std::optional<ClaimCredit> claimCredit(const HttpResponse& response);
// /updateeosid: the reply object, read in the charset the reply declares; another status than
// 200 throws GeneralError with the reply's `message`.
Json releaseReply(const HttpResponse& response);
// /updateeosid judged by the envelope's `code` instead of the HTTP status: none for code 200,
// else the `message` (its JSON form when it is no text, "null" without one).
std::optional<QString> releaseRefusal(const Json& envelope);
} // namespace CardReplies
