#pragma once

#include "support/reference_service.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The built tree copied elsewhere, as a member's copy, with the card-start host beside it and a
// reference service of its own in its .env. The stores of the test and of the app it starts are
// in a home of the test's own, named from construction on, before any store is used.
class CopiedApp {
public:
    CopiedApp();

    // Empty once the service runs and the tree is copied, else what went wrong.
    const QString& errorText() const { return m_error; }
    ReferenceService& service() { return *m_service; }
    const QString& hostProgram() const { return m_hostProgram; }
    QString workFolder() const { return m_work.path(); }

    // Stores Somchai's remembered sign-in in this process's stores, as the app does at sign-in.
    // What failed; empty once it is stored.
    QString rememberSomchai();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    std::unique_ptr<ReferenceService> m_service;
    QString m_hostProgram;
    QString m_error;
};

// The copied host started in a runtime folder of its own, its output ("FIRST_FRAME",
// "VISIBLE=0", "VISIBLE=1", "EXIT=<code>") gathered as it comes while the loop runs. Ended, if
// it still runs, when this goes.
class CopiedAppProcess {
public:
    explicit CopiedAppProcess(const CopiedApp& app);
    ~CopiedAppProcess();
    CopiedAppProcess(const CopiedAppProcess&) = delete;
    CopiedAppProcess& operator=(const CopiedAppProcess&) = delete;

    // Whether it started; the reason in process().errorString() when not.
    bool hasStarted() const { return m_started; }
    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Everything it wrote so far.
    const QByteArray& output();
    // Whether it wrote the line so far.
    bool hasWritten(const QByteArray& line);
    // The last line it wrote that starts with `prefix`; empty while none.
    QByteArray lastLineStartingWith(const QByteArray& prefix);
    // A line on its standard input: "close" closes the window as its close button does.
    void send(const QByteArray& command);

private:
    // Its whole lines so far.
    QList<QByteArray> lines();

    QTemporaryDir m_runtime;
    QProcess m_process;
    QByteArray m_output;
    bool m_started = false;
};
