/*
 * Maps each tab to its fixed Thai label and its empty-list text.
 */
#include "card_tab_display.h"

QString CardTabDisplay::label(Tab tab) {
    switch (tab) {
    case Ranks:
        return QStringLiteral("ยศการใช้งาน");
    case OnlineUsers:
        return QStringLiteral("ผู้ใช้ออนไลน์");
    case UnclaimedBoxes:
        return QStringLiteral("กล่องที่ยังไม่ได้รับ");
    }
    // Reached only by a value outside the enum, for instance an int cast by CardTabTexts; the
    // caller gets a null string.
    return {};
}

QString CardTabDisplay::emptyText(Tab tab) {
    switch (tab) {
    case Ranks:
        return QStringLiteral("ไม่มีข้อมูลยศ");
    case OnlineUsers:
        return QStringLiteral("ไม่มีผู้ใช้ออนไลน์ขณะนี้");
    case UnclaimedBoxes:
        return QStringLiteral("ไม่มีกล่องที่ยังไม่ได้รับขณะนี้");
    }
    return {};
}
