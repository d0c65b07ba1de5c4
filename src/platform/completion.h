#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <memory>

// A completion handle that any number of coroutines can wait on (a pending connection, a check
// in flight). Waiters keep it alive with a shared_ptr while they wait.
class Completion : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<Completion> create() { return std::make_shared<Completion>(); }

    bool isComplete() const { return m_complete; }
    // Both are no-ops once the handle is complete.
    void complete();
    void fail(std::exception_ptr failure);

    // Resumes once the handle is complete; rethrows its failure.
    QCoro::Task<void> wait();
    // As wait(), but throws TimeoutError when `timeout` passes first on the process-wide clock.
    QCoro::Task<void> wait(std::chrono::milliseconds timeout);

signals:
    void settled();

private:
    void rethrowFailure() const;

    bool m_complete = false;
    std::exception_ptr m_failure;
};
