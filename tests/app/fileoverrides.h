// Root passes every permission check through its capabilities, so a test of what an ordinary
// user meets (a folder it may not write) takes those capabilities away from the program it
// starts. Switching to another user instead fails wherever the build lies in a folder only
// root may enter (a clone in root's home or in a private temporary folder).
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fileoverrides {

constexpr int kCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

inline bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

// Whether this process may take those capabilities from a child (dropping them from the
// bounding set needs CAP_SETPCAP).
inline bool canDrop()
{
    __user_cap_data_struct data[2]{};
    return readCapabilities(data) && (data[CAP_TO_INDEX(CAP_SETPCAP)].effective & CAP_TO_MASK(CAP_SETPCAP));
}

// Runs in the child between fork and exec: only system calls, and any failure ends the child
// with 99 rather than running the program with its overrides.
inline void dropInChild()
{
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(data))
        ::_exit(99);
    for (const int capability : kCapabilities) {
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            ::_exit(99);
        // Root's program gets its inheritable set and the bounding set back at exec: clear both.
        data[CAP_TO_INDEX(capability)].inheritable &= ~CAP_TO_MASK(capability);
        data[CAP_TO_INDEX(capability)].permitted &= ~CAP_TO_MASK(capability);
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capset, &header, data) != 0)
        ::_exit(99);
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
}

} // namespace fileoverrides
