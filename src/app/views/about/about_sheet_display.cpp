/*
 * Reads the JSON list of shipped software from the app's resources and picks the entries for one
 * platform. shippedList() supplies the bytes and platform() the name that componentsFor() filters
 * by; failures are logged and end in an empty result, not an exception.
 */
#include "about_sheet_display.h"

#include "platform/bounded_json.h"
#include "platform/log.h"

#include <QFile>

#include <algorithm>

namespace {
using Json = nlohmann::json;

// A missing key or a value that is not a string gives an empty string, so an entry without a note
// is still listed.
QString text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string()
               ? QString::fromStdString(found->get<std::string>())
               : QString();
}
} // namespace

QList<ShippedComponent> AboutSheetDisplay::componentsFor(const QByteArray& listJson,
                                                         const QString& platform) {
    QList<ShippedComponent> components;
    try {
        const Json list = parseBoundedJson<Json>(listJson.toStdString());
        for (const Json& entry : list.at("components")) {
            // Unlike the text fields, this key is required: at() throws without it, and one such
            // entry empties the whole list.
            const Json& platforms = entry.at("platforms");
            if (std::find(platforms.begin(), platforms.end(), platform.toStdString()) ==
                platforms.end())
                continue;
            components.append({text(entry, "name"), text(entry, "version"), text(entry, "license"),
                               text(entry, "source"), text(entry, "note")});
        }
    } catch (const std::exception& failure) {
        qCDebug(lcView).noquote() << QStringLiteral(
                                         "The list of shipped software cannot be read: ") +
                                         QString::fromUtf8(failure.what());
        // Entries gathered before the failure are dropped too, so the view gets the full list or
        // nothing.
        return {};
    }
    return components;
}

QByteArray AboutSheetDisplay::shippedList() {
    QFile file(QStringLiteral(":/velmora/about/components.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcView).noquote() << QStringLiteral("The list of shipped software is missing: ") +
                                         file.errorString();
        return {};
    }
    return file.readAll();
}

QString AboutSheetDisplay::platform() {
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

QString AboutSheetDisplay::licenceTextsLocation(const QString& platform) {
    // Any name other than "windows" gets the Linux path.
    if (platform == u"windows")
        return QStringLiteral("ข้อความสัญญาอนุญาตฉบับเต็มอยู่ในโฟลเดอร์ LICENSES ข้าง velmora.exe");
    return QStringLiteral("ข้อความสัญญาอนุญาตฉบับเต็มอยู่ใน /usr/share/doc/velmora/copyright");
}
