#pragma once

#include <QString>

// A process of this user that opens many connections to a local channel and holds them without
// a word, as a runaway program would, until it is told to let go. It is forked at construction
// and connects only once told to, so that the process under test can lower its own file limit
// in between; it holds none of this process's descriptors. Linux only.
class ConnectionBurst {
public:
    ConnectionBurst(const QString& channel, int count);
    ~ConnectionBurst();
    ConnectionBurst(const ConnectionBurst&) = delete;
    ConnectionBurst& operator=(const ConnectionBurst&) = delete;

    // Starts connecting, and waits (running the event loop, at most `timeoutMs` of real time)
    // until every connection was tried. How many connected; -1 when the process did not say.
    int open(int timeoutMs = 10000);
    // Closes them all: the process ends.
    void release();

    // The descriptors this process has open now.
    static int openDescriptorCount();

private:
    int m_child = -1;
    int m_control = -1;
    int m_report = -1;
};
