// Starting the programs the shell hands on (Wine, DOSBox, the desktop's
// tools): with an argument vector, in a working folder, with some variables
// set and only those PassedToWine allows passed on.
#pragma once

#include <QtGlobal>

#include <filesystem>
#include <string>
#include <vector>

namespace korimax {

// Starts a program detached (it outlives the menu and is never waited for).
// The started process's id, or 0 when it could not be started.
qint64 StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& folder, const std::vector<std::string>& settings);

// Starts a program as this process's own child in a session of its own, its
// output appended to `log`, so that an end within the first seconds can be
// seen. The id, or 0 when it could not be started.
qint64 StartWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& folder, const std::vector<std::string>& settings, int log);

}  // namespace korimax
