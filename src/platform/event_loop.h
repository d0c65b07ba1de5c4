#pragma once

#include <QCoroTask>
#include <QString>

// Resumes the awaiting coroutine on the next pass of the event loop.
QCoro::Task<void> yieldToEventLoop();

// Runs `task` to its end without anyone waiting for it; a failure is logged with `label`,
// never lost.
void startDetached(QCoro::Task<void> task, QString label);
