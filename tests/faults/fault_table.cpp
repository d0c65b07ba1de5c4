/*
 * Keeps one test's fault rows in memory and writes them all as tab-separated lines whenever a row
 * starts or save() is called. Values set through the reference from start() reach the file only
 * with the next save().
 */
#include "fault_table.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

namespace {

QString yesNo(const std::optional<bool>& value) {
    if (!value)
        return QStringLiteral("did not finish");
    return *value ? QStringLiteral("yes") : QStringLiteral("NO");
}

QString timeText(const FaultRow& row) {
    if (!row.resumed)
        return QStringLiteral("did not finish");
    // A case that finished without resuming has no time. One that took 12340 ms on the virtual
    // clock reads "12.3 s (virtual)".
    if (!row.timeToResume)
        return QStringLiteral("-");
    return QStringLiteral("%1 s (%2)")
        .arg(double(row.timeToResume->count()) / 1000.0, 0, 'f', 1)
        .arg(row.clock);
}

} // namespace

FaultTable::FaultTable(QString testName)
    : m_filePath(QDir(directory()).filePath(testName + QStringLiteral(".tsv"))) {
    QDir().mkpath(directory());
    // With no rows yet, this empties the file an earlier run may have left.
    save();
}

QString FaultTable::directory() {
    return QStringLiteral(VELMORA_FAULT_TABLE_DIR);
}

FaultRow& FaultTable::start(const QString& fault) {
    m_rows.append(FaultRow{fault, {}, {}, {}, {}});
    save();
    return m_rows.last();
}

void FaultTable::save() const {
    QByteArray text;
    for (const FaultRow& row : m_rows) {
        const QStringList cells{row.fault, yesNo(row.alive), yesNo(row.kept), yesNo(row.resumed),
                                timeText(row)};
        text += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    // commit() replaces the old file only once the new one is written in full.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qWarning() << "Cannot write the fault table" << m_filePath << file.errorString();
}
