#pragma once

#include <QSet>
#include <QString>
#include <functional>

// The lines of a failure that repeats at every attempt, each written once until an attempt
// succeeds (whose own line tells the end): a service down for an hour would otherwise leave
// lines for every attempt in the member's journal. A line of another failure is written at once.
class RepeatedFailureLog {
public:
    using Write = std::function<void(const QString& line)>;

    explicit RepeatedFailureLog(Write write);

    // Writes `line` unless this failure wrote it already.
    void failed(const QString& line);
    // Ends the failure: its lines are written again the next time.
    void succeeded();

private:
    Write m_write;
    QSet<QString> m_written;
};
