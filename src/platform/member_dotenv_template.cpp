/*
 * Builds the text of a member's .env from the shipped one and writes it when the member has none.
 * An existing file is never overwritten: creation looks for it first and then opens in a mode that
 * refuses one that appeared meanwhile.
 */
#include "member_dotenv_template.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray header = QByteArrayLiteral(
    "# Velmora: your own settings. An update never changes this file.\n"
    "# While it sets no key, Velmora uses the settings it ships with, copied below as comments.\n"
    "# Once you set a key here (remove the # before it), this file replaces the shipped one\n"
    "# whole: a key you leave out takes Velmora's built-in default, so set every key you need.\n"
    "#\n"
    "# Velmora: การตั้งค่าของคุณเอง การอัปเดตแอปจะไม่แก้ไขไฟล์นี้\n"
    "# ตราบใดที่ไฟล์นี้ยังไม่ได้ตั้งค่าใด Velmora จะใช้ค่าที่มากับแอป ซึ่งคัดลอกไว้ด้านล่างเป็นความเห็น\n"
    "# เมื่อตั้งค่าในไฟล์นี้ (ลบ # หน้าบรรทัด) ไฟล์นี้จะใช้แทนไฟล์ที่มากับแอปทั้งหมด:\n"
    "# ค่าที่ไม่ได้ตั้งไว้จะเป็นค่าเริ่มต้นของ Velmora จึงควรตั้งทุกค่าที่ต้องการ\n");
} // namespace

QByteArray MemberDotEnvTemplate::textFor(const QByteArray& shipped) {
    QByteArray text = header;
    // The newline goes before each line, so the first one leaves an empty line after the header.
    // Shipped lines "KEY=1", "" and "# note" add "\n# KEY=1\n# note\n". Trimming also drops the
    // carriage return of Windows line ends.
    for (QByteArray line : shipped.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        text += "\n";
        if (!line.startsWith('#'))
            text += "# ";
        text += line;
    }
    text += "\n";
    return text;
}

bool MemberDotEnvTemplate::createIfMissing(const QString& memberFilePath,
                                           const QString& shippedFilePath) {
    if (QFileInfo::exists(memberFilePath))
        return false;
    // Without the shipped file the comment alone still says what the file is for.
    QByteArray shipped;
    QFile source(shippedFilePath);
    if (source.open(QIODevice::ReadOnly))
        shipped = source.readAll();

    if (!QDir().mkpath(QFileInfo(memberFilePath).path()))
        throw StoreError(QStringLiteral("Cannot make the folder of %1").arg(memberFilePath));
    // NewOnly: a copy started at the same moment that wrote it first keeps its file.
    QFile file(memberFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // An open that fails while the file is now there counts as losing the race to another
        // copy, not as an error.
        if (file.error() == QFileDevice::OpenError && QFileInfo::exists(memberFilePath))
            return false;
        throw StoreError(
            QStringLiteral("Cannot create %1: %2").arg(memberFilePath, file.errorString()));
    }
    const QByteArray text = textFor(shipped);
    // write() may only fill QFile's buffer, so a full disk can first show at flush().
    if (file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        // A partial file left here would pass for the member's own at the next start and stop a
        // new attempt. The reason is read first because remove() can change the file's error.
        file.remove();
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(memberFilePath, reason));
    }
    return true;
}
