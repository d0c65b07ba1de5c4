#pragma once

#include <QLocalServer>
#include <QProcess>
#include <QString>

// A background runner that runs and cannot be stopped, as a screen side finds one whose channel a
// burst of connections closed: a live process of the runner's program (a copy of sleep named
// `programName` in `folder`) recorded in the runner's lock at `lockPath`, and at `channelPath`
// no channel, or one that takes connections and never answers. Ends its process and removes its
// lock and channel when it goes.
class StuckRunner {
public:
    struct Places {
        QString folder;
        QString programName;
        QString lockPath;
        QString channelPath;
    };

    StuckRunner(Places places, bool listens);
    ~StuckRunner();
    StuckRunner(const StuckRunner&) = delete;
    StuckRunner& operator=(const StuckRunner&) = delete;

    // Zero when the process did not start.
    qint64 pid() const { return m_process.processId(); }
    void end();

private:
    Places m_places;
    QProcess m_process;
    QLocalServer m_server;
};
