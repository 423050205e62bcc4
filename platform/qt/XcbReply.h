// Replies of xcb calls, freed with free() as xcb asks.
#pragma once

#include <cstdlib>
#include <memory>

namespace korimax {

struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, XcbFree>;

}  // namespace korimax
