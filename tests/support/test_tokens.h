#pragma once

#include <QByteArray>
#include <QString>

// Session tokens of the service's shape (header, claims and signature, each base64url), for
// tests: the app reads the claims, and no test server checks the signature.
namespace TestTokens {

// A token that carries `claims` as its payload.
QString withClaims(const QByteArray& claims);
// A token the app judges usable (it expires in 2030), issued to `subject`.
QString usable(const QByteArray& subject);

} // namespace TestTokens
