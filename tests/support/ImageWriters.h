// Small writers of CD image layouts for the tests: an ISO's 2048-byte sectors
// as raw CD sectors (sync, header, a Mode 2 subheader; EDC/ECC and any
// subchannel left zero), and audio tracks of a pattern that is no ISO 9660.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace korimax::test {

inline char Bcd(int v) { return char(((v / 10) << 4) | (v % 10)); }

// One sector of 2352 or 2448 bytes (mode 1 or 2), or of 2336 (Mode 2 without
// sync and header), around 2048 bytes of user data.
inline std::string RawSector(const char* data, int lba, int mode, std::uint32_t stride) {
  if (stride == 2336) {
    std::string s(2336, '\0');
    s[2] = s[6] = 0x08;  // Form 1, data
    s.replace(8, 2048, data, 2048);
    return s;
  }
  std::string s(stride, '\0');
  std::fill(s.begin() + 1, s.begin() + 11, '\xFF');
  const int frame = lba + 150;
  s[12] = Bcd(frame / 75 / 60);
  s[13] = Bcd(frame / 75 % 60);
  s[14] = Bcd(frame % 75);
  s[15] = char(mode);
  if (mode == 1) {
    s.replace(16, 2048, data, 2048);
  } else {
    s[18] = s[22] = 0x08;
    s.replace(24, 2048, data, 2048);
  }
  return s;
}

// Every sector of an ISO so.
inline std::string RawTrack(const std::string& iso, int mode, std::uint32_t stride) {
  std::string out;
  out.reserve(iso.size() / 2048 * stride);
  for (std::size_t i = 0; i * 2048 < iso.size(); ++i)
    out += RawSector(iso.data() + i * 2048, int(i), mode, stride);
  return out;
}

inline std::string AudioTrack(int sectors, std::uint32_t stride = 2352) {
  std::string out(std::size_t(sectors) * stride, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = char((i * 31) >> 4);
  return out;
}

// mm:ss:ff of a count of frames, as cue sheets write it.
inline std::string Msf(std::uint64_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(frames / 75 / 60), unsigned(frames / 75 % 60),
                unsigned(frames % 75));
  return text;
}

}  // namespace korimax::test
