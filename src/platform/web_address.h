#pragma once

#include <QString>
#include <QUrl>

// What the app compares of a web address.
namespace WebAddress {
// Same scheme, host and port (an unwritten port is the scheme's default), compared in lower case:
// where a credential sent to `url` may go as well.
bool sameOrigin(const QUrl& url, const QUrl& other);
} // namespace WebAddress
