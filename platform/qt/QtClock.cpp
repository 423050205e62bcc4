#include "platform/qt/QtClock.h"

#include <ctime>

namespace korimax {
namespace {

std::uint32_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);  // wraps as the 32-bit counters do
}

}  // namespace

std::int32_t QtClock::TickCount() { return static_cast<std::int32_t>(MonotonicMilliseconds()); }

std::uint32_t QtClock::TimeGetTime() { return MonotonicMilliseconds(); }

}  // namespace korimax
