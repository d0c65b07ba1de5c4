#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One line of the stand-in engine's log: what happened, and the key=value facts with it.
struct HostEvent {
    QString name;
    QMap<QString, QString> fields;

    QString value(const QString& key) const { return fields.value(key); }
};

// The stand-in engine's log of one run of the test host.
class HostLog {
public:
    static HostLog read(const QString& path);

    const QList<HostEvent>& events() const { return m_events; }
    QStringList names() const;
    QList<HostEvent> all(const QString& name) const;
    // The first event of that name at or after `from`; -1 when there is none.
    int indexOf(const QString& name, int from = 0) const;
    // The first event of that name whose field `key` is `value`; -1 when there is none.
    int indexOf(const QString& name, const QString& key, const QString& value) const;
    // The index of each event called "step": the line a scenario step writes after it ran.
    QList<int> stepIndices() const;
    // The events from the end of the step before `step` to `step`'s own line: what it caused.
    QList<HostEvent> causedByStep(int step) const;
    QString text() const { return m_text; }

private:
    QList<HostEvent> m_events;
    QString m_text;
};
