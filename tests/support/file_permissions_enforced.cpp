/*
 * Removes two capabilities from the thread's effective set for the object's life. The constructor
 * saves the effective words before changing them, and the destructor restores them only if the
 * change succeeded.
 */
#include "file_permissions_enforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    // Process id 0 means the calling thread; version 3 uses two 32-bit words per set.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

FilePermissionsEnforced::FilePermissionsEnforced() {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Both capabilities are below 32: they live in the first word.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_inForce = capabilities(data, true);
}

FilePermissionsEnforced::~FilePermissionsEnforced() {
    __user_cap_data_struct data[2]{};
    // Reads afresh so that the permitted and inheritable sets are written back unchanged.
    if (!m_inForce || !capabilities(data, false))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    capabilities(data, true);
}
