#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

// Resumes the awaiting coroutine on the next pass of the event loop.
QCoro::Task<void> yieldToEventLoop();

// Runs `task` to its end without anyone waiting for it; a failure is logged to `category` with
// `label`, never lost.
void startDetached(QCoro::Task<void> task, QString label, const QLoggingCategory& category);
// The same, logged to the general category.
void startDetached(QCoro::Task<void> task, QString label);
