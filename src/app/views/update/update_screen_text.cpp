/*
 * Composes the update texts from the forced flag and three version strings each time they are
 * read, so no text is cached. Properties that depend on one field share that field's signal; the
 * explanation depends on several and has its own.
 */
#include "update_screen_text.h"

UpdateScreenText::UpdateScreenText(UpdatePlatform platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform) {
    // The explanation names the installed and the minimum version and varies with the forced flag,
    // so these three signals are passed on. The last version does not occur in it and needs no
    // connection; a further field used in the text would.
    connect(this, &UpdateScreenText::forcedChanged, this, &UpdateScreenText::explanationChanged);
    connect(this, &UpdateScreenText::installedVersionChanged, this,
            &UpdateScreenText::explanationChanged);
    connect(this, &UpdateScreenText::minVersionChanged, this,
            &UpdateScreenText::explanationChanged);
}

QString UpdateScreenText::orFallback(const QString& version) {
    return version.isEmpty() ? fallbackVersion : version;
}

QString UpdateScreenText::title() const {
    return m_forced ? QStringLiteral("จำเป็นต้องอัปเดตเวอร์ชันใหม่")
                    : QStringLiteral("ตรวจพบเวอร์ชันใหม่ (แนะนำ)");
}

QString UpdateScreenText::fromVersion() const {
    return QStringLiteral("v") + orFallback(m_installedVersion);
}

QString UpdateScreenText::toVersion() const {
    return QStringLiteral("v") + orFallback(m_lastVersion);
}

QString UpdateScreenText::explanation() const {
    if (!m_forced)
        return QStringLiteral("มีเวอร์ชันใหม่พร้อมใช้งาน แนะนำให้อัปเดตเพื่อฟีเจอร์ใหม่และเสถียรภาพที่ดียิ่งขึ้น "
                              "คุณสามารถเลือกอัปเดตตอนนี้ หรือเลือกใช้งานเวอร์ชันปัจจุบันต่อได้");
    return QStringLiteral("เวอร์ชันของคุณ (v") + orFallback(m_installedVersion) +
           QStringLiteral(") เก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v") + orFallback(m_minVersion) +
           QStringLiteral(") กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อใช้งานต่อ");
}

QString UpdateScreenText::bannerTitle() const {
    return QStringLiteral("มีเวอร์ชันใหม่ v") + orFallback(m_lastVersion) +
           QStringLiteral(" พร้อมใช้งาน");
}

QString UpdateScreenText::downloadText() const {
    const QString text = QStringLiteral("ดาวน์โหลดเวอร์ชันใหม่");
    // The property is declared CONSTANT, which holds because the platform is fixed at
    // construction.
    return m_platform == UpdatePlatform::Windows ? text + QStringLiteral(" (.msix)") : text;
}
