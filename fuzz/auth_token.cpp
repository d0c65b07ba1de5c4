// The stored session token, as AuthSession reads its payload to judge whether it is usable.
// An input that starts with '{' is a payload: it is sent base64url-encoded between a header and
// a signature, so that the fuzzer reaches the claims without having to find base64 itself. Any
// other input is the whole token.
#include "fuzz_input.h"
#include "session/auth_session.h"

namespace {

// 2026-03-01 12:00:00.500 UTC, between two whole seconds.
constexpr qint64 nowMilliseconds = 1772366400500;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = FuzzInput::bytes(data, size);
    const QString token =
        input.startsWith('{')
            ? QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
                  QString::fromLatin1(input.toBase64(QByteArray::Base64UrlEncoding |
                                                     QByteArray::OmitTrailingEquals)) +
                  QStringLiteral(".c2lnbmF0dXJl")
            : QString::fromUtf8(input);
    (void)AuthSession::isUsable(token, nowMilliseconds);
    return 0;
}
