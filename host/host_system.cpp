/*
 * Keeps two tables of system calls: a constant one of the real functions and a changeable copy.
 */
#include "host_system.h"

#include <dwmapi.h>
#include <objbase.h>

const HostSystem &realHostSystem()
{
    static const HostSystem real{
        &DwmSetWindowAttribute, &AttachConsole, &IsDebuggerPresent, &AllocConsole, &CoInitializeEx, &CoUninitialize,
    };
    return real;
}

HostSystem &hostSystem()
{
    static HostSystem live = realHostSystem();
    return live;
}
