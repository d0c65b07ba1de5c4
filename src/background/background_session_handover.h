#pragma once

#include <QCoroTask>

// One member's session runs once per device: before the window app goes online, a background
// session that runs is told to stop, and the window waits until its runner has ended.
class BackgroundSessionHandover {
public:
    // Never fails; gives at once when no background session runs.
    static QCoro::Task<void> endBackgroundSession();
};
