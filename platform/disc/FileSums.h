// What a file of an image set is, as preservation DATs describe it: its size
// and its CRC32, MD5 and SHA-1, all computed in one read of the file.
#pragma once

#include "platform/Result.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>

namespace korimax {

struct FileSums {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::array<unsigned char, 16> md5{};
  std::array<unsigned char, 20> sha1{};
  // A DAT may leave sums out; a file read here has all three.
  bool hasCrc = false;
  bool hasMd5 = false;
  bool hasSha1 = false;
};

// Reads the file once, in large blocks, and sums it. SHA-1 and MD5 each run
// on a thread of their own while the reading thread computes the CRC32 and
// reads the next block, so the whole takes about the time of the slowest sum
// (MD5).
// Only a regular file is read (a FIFO or a device is refused). Setting
// *stop ends the read at the next block, with an error that says nothing.
Result<FileSums> SumFile(const std::filesystem::path& path, const std::atomic<bool>* stop = nullptr);

}  // namespace korimax
