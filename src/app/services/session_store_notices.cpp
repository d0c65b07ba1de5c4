#include "session_store_notices.h"

#include "platform/failure.h"

QString SessionStoreNotices::preferenceFolder(const QString& folder) {
    return QStringLiteral("อ่านหรือบันทึกการตั้งค่าไม่ได้: โฟลเดอร์ %1 เต็มหรือไม่มีสิทธิ์เข้าถึง "
                          "กรุณาเพิ่มพื้นที่ว่างหรือแก้สิทธิ์ของโฟลเดอร์แล้วลองใหม่")
        .arg(folder);
}

QString SessionStoreNotices::of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PreferenceFileError& preferences) {
        return preferenceFolder(preferences.folder());
    } catch (...) {
        return unreachable;
    }
}
