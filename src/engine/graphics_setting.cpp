#include "graphics_setting.h"

#include <QSettings>

namespace {
const QString key = QStringLiteral("graphics/backend");

// The same file as the module's preferences.
QString preferenceFilePath() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                     QStringLiteral("velmora"))
        .fileName();
}
} // namespace

QString GraphicsSetting::read() {
    return QSettings(preferenceFilePath(), QSettings::IniFormat).value(key).toString();
}

bool GraphicsSetting::write(const QString& value) {
    QSettings settings(preferenceFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
