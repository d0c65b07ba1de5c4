#pragma once

#include <QByteArray>
#include <QString>

// The member's own .env as the first start writes it: a comment saying what the file is for,
// then the shipped file's lines as comments. It sets no key, so the shipped configuration stays
// in force (DotEnv::effectiveFilePath) until the member sets one.
namespace MemberDotEnvTemplate {
QByteArray textFor(const QByteArray& shipped);
// Writes the member's file from the shipped one unless the member has one; whether it wrote it.
// Throws StoreError when the file cannot be written.
bool createIfMissing(const QString& memberFilePath, const QString& shippedFilePath);
} // namespace MemberDotEnvTemplate
