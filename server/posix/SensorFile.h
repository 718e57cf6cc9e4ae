#pragma once
// The POSIX side of sensor-file timing.

#include <sys/types.h>

namespace norvela::server {

// Whether a file's modification time moves when its content changes. Kernel files
// (sysfs, procfs) and character devices produce their content at each reading and keep
// one modification time. fileSystem is statfs's f_type, mode stat's st_mode.
bool ModificationTimeFollowsContent(long fileSystem, mode_t mode);

}  // namespace norvela::server
