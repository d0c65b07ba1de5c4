#pragma once

#include <QString>
#include <exception>

// What the member is told when the keychain or the preference file lets the stored session down.
namespace SessionStoreNotices {
// The keychain cannot be read or written (locked, its daemon restarted, no service): the stored
// session stays as it is and is used again once the keychain answers.
inline const QString unreachable =
    QStringLiteral("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่");
// The keychain could not keep the token of a new sign-in: it lasts until the app ends.
inline const QString notRemembered =
    QStringLiteral("การเข้าสู่ระบบครั้งนี้จะไม่ถูกจดจำบนคอมพิวเตอร์เครื่องนี้ เพราะบันทึกลงที่เก็บรหัสผ่านของระบบ "
                   "(Keyring) ไม่ได้ เมื่อเปิดแอปครั้งหน้าต้องเข้าสู่ระบบใหม่");
// The preference file in `folder` cannot be read or written: the member can free space there or
// fix its permissions; the keychain is fine.
QString preferenceFolder(const QString& folder);
// The notice for a store that failed with `failure` (a StoreError): the preference file's
// folder when that file failed, else the keychain's notice.
QString of(const std::exception_ptr& failure);
} // namespace SessionStoreNotices
