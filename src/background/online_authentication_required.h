#pragma once

#include "platform/failure.h"

// The realtime endpoint refused the background session's token: the member must sign in with
// Discord again.
class OnlineAuthenticationRequired : public Failure {
public:
    OnlineAuthenticationRequired()
        : Failure(text) {}

    static inline const QString text = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
};
