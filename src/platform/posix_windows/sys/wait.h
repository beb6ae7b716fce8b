// waitpid for the tools that fork on Linux, in the place of the POSIX header
// MinGW lacks: there is no fork on Windows (fork() always fails there, see
// platform/posix_extras_windows.h), so there is never a child to wait for.
#pragma once

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif
pid_t waitpid(pid_t pid, int *status, int options);
#ifdef __cplusplus
}
#endif
