#pragma once

#include <QString>
#include <QUrl>

// What the app compares and shows of a web address.
namespace WebAddress {
// Same scheme, host and port (an unwritten port is the scheme's default), compared in lower case:
// where a credential sent to `url` may go as well.
bool sameOrigin(const QUrl& url, const QUrl& other);
// `url` as a log line or an error text may show it: never with its user information (a password
// in a configured address), and without what `options` leave out besides.
QString shown(const QUrl& url, QUrl::FormattingOptions options = QUrl::PrettyDecoded);
} // namespace WebAddress
