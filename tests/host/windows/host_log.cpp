/*
 * Turns the log file into events in file order, a line's first word becoming the name and its
 * later words the fields. The queries scan that list from the front, with the "step" events as the
 * markers that divide it. A file that cannot be opened gives a log without events or text.
 */
#include "host_log.h"

#include <QFile>

HostLog HostLog::read(const QString& path) {
    HostLog log;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return log;
    log.m_text = QString::fromUtf8(file.readAll());
    for (const QString& line : log.m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '));
        HostEvent event{words.front(), {}};
        for (qsizetype i = 1; i < words.size(); ++i) {
            // A word without "=" gives -1 here, and left(-1) and mid(0) both return the whole
            // word. So "step close" gets a field "close" whose value is "close", which lets a step
            // be looked up by its name.
            const qsizetype equals = words[i].indexOf(QLatin1Char('='));
            event.fields.insert(words[i].left(equals), words[i].mid(equals + 1));
        }
        log.m_events.append(event);
    }
    return log;
}

QStringList HostLog::names() const {
    QStringList result;
    for (const HostEvent& event : m_events)
        result.append(event.name);
    return result;
}

QList<HostEvent> HostLog::all(const QString& name) const {
    QList<HostEvent> result;
    for (const HostEvent& event : m_events)
        if (event.name == name)
            result.append(event);
    return result;
}

int HostLog::indexOf(const QString& name, int from) const {
    for (int i = from; i < m_events.size(); ++i)
        if (m_events[i].name == name)
            return i;
    return -1;
}

int HostLog::indexOf(const QString& name, const QString& key, const QString& value) const {
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events[i].name == name && m_events[i].value(key) == value)
            return i;
    return -1;
}

QList<int> HostLog::stepIndices() const {
    QList<int> result;
    for (int i = indexOf(QStringLiteral("step")); i >= 0;
         i = indexOf(QStringLiteral("step"), i + 1))
        result.append(i);
    return result;
}

QList<HostEvent> HostLog::causedByStep(int step) const {
    const QList<int> steps = stepIndices();
    if (step < 0 || step >= steps.size())
        return {};
    // With steps at indices 4 and 9, step 1 starts at 5 and takes 4 events, 5 to 8, leaving out
    // both step lines. Step 0 has no step before it and starts at the log's first event.
    const int from = step == 0 ? 0 : steps[step - 1] + 1;
    return m_events.mid(from, steps[step] - from);
}
