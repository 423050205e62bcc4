// Folders of the user's own below a trusted base: the cache of copies out of
// an image and the desktop's install tree are walked a level at a time, each
// opened without following a link, so that a link planted at any level (to
// ~/.config/autostart, to another user's folder) or a level another user
// owns or may write in is refused rather than written through.
#pragma once

#include "platform/Descriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace korimax {

struct OwnFolder {
  Descriptor fd;            // the last level reached, open (none when base is missing)
  std::string refusedAt;    // the level refused, a host path; empty when none was
  std::string reason;       // why, in English (for stderr and the box)
  std::string missingFrom;  // without make: the first level missing (fd is its parent)
  bool ok() const { return refusedAt.empty(); }
};

// Opens base (links followed: it is the user's choice; made when missing and
// make is set), then each level of
// relative below it with O_NOFOLLOW, making a missing one with mode when
// make is set. Every level below base must be a folder, not a link, owned by
// this user and not writable by others (nor by a group other than the
// user's). Without make, the walk ends at the first missing level (the
// levels checked so far are all there is to check). relative must not hold
// ".." (refused); an empty relative opens base alone.
OwnFolder OpenOwnFolders(const std::filesystem::path& base, const std::filesystem::path& relative, bool make,
                         mode_t mode);

}  // namespace korimax
