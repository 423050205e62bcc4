// A window's busy flag: set while the window opens a document or starts a
// program, so that a click handled meanwhile (the toolkit keeps delivering
// events while the shell works) opens nothing.
#pragma once

#include "platform/Host.h"

#include <QString>

namespace korimax {

// Clear when made; a window is made afresh for every load. Only a BusyScope
// sets it.
class Busy {
 public:
  bool IsSet() const { return set_; }

 private:
  friend class BusyScope;
  bool set_ = false;
};

// Sets the flag for its lifetime and clears it however the scope is left,
// exceptions included. Refused (false) when the flag is set already; a
// refused scope leaves the flag to the scope that holds it.
//   BusyScope busy(busy_); if (!busy) return;
class BusyScope {
 public:
  explicit BusyScope(Busy& busy) : busy_(busy), entered_(!busy.set_) { busy_.set_ = true; }
  ~BusyScope() {
    if (entered_) busy_.set_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  explicit operator bool() const { return entered_; }

 private:
  Busy& busy_;
  bool entered_;
};

// Opens a disc-relative file, folder or program through the shell
// (OpenDocument) unless the window is opening one already.
void OpenGuarded(Host& host, Busy& busy, const QString& relative);

}  // namespace korimax
