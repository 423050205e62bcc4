// Temporary files of this program, named with the process that wrote them:
// ".korimax-PID-N" (an extraction's file being written) and ".NAME.part-PID-N"
// (a copy being written). A run that was killed leaves them behind; the next
// run removes those whose process is gone.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace korimax {

// The process that wrote a temporary file of one of those names; 0 for any
// other name.
pid_t TemporaryWriter(const std::string& name);

// Removes, below folder, the regular files of those names whose process no
// longer runs; links are not followed, and at most maxEntries entries are
// looked at. The count removed.
int RemoveDeadTemporaries(const std::filesystem::path& folder, int maxEntries = 200000);

}  // namespace korimax
