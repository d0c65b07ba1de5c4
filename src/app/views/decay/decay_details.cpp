/*
 * Builds the sheet's texts from one decay record at a given time. The values fill the struct by
 * position, and since they are strings throughout, a changed field order would still compile.
 */
#include "decay_details.h"

DecayDetails DecayDetails::of(const DecayInfo& info, qint64 now) {
    return {QStringLiteral("ข้อมูลชนเผ่า (TRIBE)"),
            info.tribeName(),
            QStringLiteral("Tribe ID: ") + info.tribeId(),
            QStringLiteral("Server ID: ") + info.serverId(),
            QStringLiteral("Decay สิ่งก่อสร้าง: ") + info.countdown(now),
            QStringLiteral("วันหมดอายุ: ") + info.expiryText() + QStringLiteral(" (เวลาไทย)"),
            QStringLiteral("ข้อมูลจากเกมของเผ่าที่เข้าใช้งานล่าสุด")};
}
