#pragma once

#include "platform/failure.h"

#include <QCoroTask>

// A background session runs that the window app could not stop; its message is the member's.
class BackgroundSessionUnstoppable : public StateError {
public:
    using StateError::StateError;
};

// One member's session runs once per device: before the window app goes online, a background
// session that runs is taken over. Its runner ends without releasing the session, which the
// window's start then resumes at the service with its start, last claim and counted time; the
// window waits until the runner has ended.
class BackgroundSessionHandover {
public:
    // Gives at once when no background session runs. Throws BackgroundSessionUnstoppable when a
    // runner runs and could not be ended (its channel does not answer, or it did not end): the
    // window must not go online beside it. A runner of another member than `eosId` releases
    // its session as it ends.
    static QCoro::Task<void> takeOverBackgroundSession(QString eosId);

    static inline const QString unstoppableText =
        QStringLiteral("พบ Velmora ที่ทำงานเบื้องหลังอยู่แต่ไม่ตอบสนอง กรุณาปิดด้วยคำสั่ง "
                       "velmora-session stop หรือออกจากระบบแล้วลองใหม่");
};
