/*
 * Builds JWT-shaped strings by base64url-encoding a fixed header and the given claims, then
 * appending a constant signature part.
 */
#include "test_tokens.h"

namespace {
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
} // namespace

QString TestTokens::withClaims(const QByteArray& claims) {
    return QString::fromLatin1(base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
                               base64Url(claims) + ".c2lnbmF0dXJl");
}

QString TestTokens::usable(const QByteArray& subject) {
    // The subject is pasted in unescaped, so it must hold no quotes or backslashes.
    return withClaims(R"({"iss":"vel-mora-v2","aud":"velmora","exp":1900000000,"sub":")" + subject +
                      "\"}");
}
