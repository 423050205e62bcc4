// The two millisecond clocks over the monotonic clock, wrapping at 32 bits
// as GetTickCount and timeGetTime do.
#pragma once

#include "platform/Host.h"

namespace korimax {

class QtClock : public Clock {
 public:
  std::int32_t TickCount() override;
  std::uint32_t TimeGetTime() override;
};

}  // namespace korimax
