/*
 * Wraps a ContextTask in a QCoro coroutine, so that the startDetached overload for QCoro tasks can
 * run it.
 */
#include "context_task.h"

#include "event_loop.h"

namespace {

QCoro::Task<void> awaitTask(ContextTask task) {
    co_await std::move(task);
}

} // namespace

void startDetached(ContextTask task, QString label, const QLoggingCategory& category) {
    startDetached(awaitTask(std::move(task)), std::move(label), category);
}
