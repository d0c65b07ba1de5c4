#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// One line of the fault suite's table. A value that is not set yet reads as "did not finish".
struct FaultRow {
    QString fault;
    std::optional<bool> alive;
    std::optional<bool> kept;
    std::optional<bool> resumed;
    std::optional<std::chrono::milliseconds> timeToResume;
    // Whose clock timeToResume is on: "virtual" (the app ran in-process on the test's clock) or
    // "real".
    QString clock = QStringLiteral("virtual");
};

// The rows one fault test adds to the suite's table, in its own file in the build tree's
// faults/ folder (tests/faults/print-table prints them all). The file is written again at every
// change, so that a case that never finishes still shows as such.
class FaultTable {
public:
    explicit FaultTable(QString testName);

    // A new row, written at once as not finished; valid until the next start().
    FaultRow& start(const QString& fault);
    // Writes the rows as they are now.
    void save() const;

    static QString directory();

private:
    QString m_filePath;
    QList<FaultRow> m_rows;
};
