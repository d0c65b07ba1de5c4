#pragma once

#include <cstdint>

// While it lives, this thread's file accesses obey the files' permission bits even when the
// tests run as root: the capabilities that pass them by (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// leave the thread's effective set, and come back at the end. A read-only folder is then
// read-only to the code under test too.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

    // False when the capabilities could not be read or changed.
    bool isInForce() const { return m_inForce; }

private:
    std::uint32_t m_effective[2]{};
    bool m_inForce = false;
};
