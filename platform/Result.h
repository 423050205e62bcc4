// The one result of everything that can fail with a reason: a value, or the
// Error that says why there is none.
#pragma once

#include "platform/Errors.h"

#include <utility>
#include <variant>

namespace korimax {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The reason; only when !ok().
  const Error& error() const { return std::get<1>(state_); }

  // The readers' own result: 1 with the value moved into `into`, or -1 with
  // `into` left as it was.
  int Into(T& into) && {
    if (!ok()) return -1;
    into = std::move(std::get<0>(state_));
    return 1;
  }

 private:
  std::variant<T, Error> state_;
};

}  // namespace korimax
