#pragma once

#include <QString>
#include <optional>

// One value of the member's Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), which
// Windows starts at the member's sign-in, and the mark that Startup apps (Task Manager, Settings)
// keeps for it under Explorer\StartupApproved\Run when the member turns it off there.
class WindowsRunValue {
public:
    explicit WindowsRunValue(QString name);

    // The program the value starts, when there is one and Startup apps did not turn it off.
    // Throws StoreError when the registry cannot be read.
    std::optional<QString> startedProgram() const;
    // Sets the value to `commandLine` and takes a Startup apps mark away, so that it starts.
    // Throws StoreError when the registry refuses.
    void write(const QString& commandLine) const;
    // Takes the value and its mark away; throws StoreError when the registry refuses.
    void remove() const;

private:
    bool isTurnedOff() const;

    QString m_name;
};
