#include "forms/WindowPlacement.h"

namespace korimax {

void WindowPlacement::Place(QPoint clientOrigin) {
  target_ = clientOrigin;
  correctionsLeft_ = 2;
  Ask();
}

QPoint WindowPlacement::ClientOrigin() const {
  if (pending_ && target_) return *target_;
  if (window_.Shown()) {
    if (const auto at = window_.ServerClientOrigin()) return *at;
    return window_.Position();
  }
  return target_.value_or(window_.Position());
}

void WindowPlacement::Ask() {
  asked_ = *target_ - frame_.placement;
  if (!window_.Shown()) {
    window_.SetPosition(asked_);
    return;
  }
  if (frame_.placesOnlyNewWindows) {
    shownBefore_ = false;
    window_.Remap(asked_);
    return;
  }
  window_.SetPosition(asked_);
  movedWhileShown_ = true;
  Watch();
}

void WindowPlacement::Watch() {
  pending_ = true;
  window_.WatchPlacement(++placement_);
}

void WindowPlacement::BeforeShow() {
  if (window_.Shown() || !shownBefore_ || !frame_.placesOnlyNewWindows) return;
  shownBefore_ = false;
  window_.RenewNativeWindow(target_ ? asked_ : window_.Position());
}

void WindowPlacement::Shown() {
  freshMap_ = !shownBefore_;
  shownBefore_ = true;
  movedWhileShown_ = false;
  if (!target_) asked_ = window_.Position();
  Watch();
}

void WindowPlacement::Moved(QPoint position) {
  // Moved elsewhere than asked (by the user, or a manager that says where
  // it put the window): that is where it is.
  if (position != asked_) target_.reset();
}

void WindowPlacement::Check(unsigned placement, bool late) {
  if (placement != placement_ || !pending_ || !window_.Shown()) return;
  const auto got = window_.ServerClientOrigin();
  if (!got) return;
  if (freshMap_ && !movedWhileShown_ && !frame_.placementKnown) {
    // The offset is at most a frame's left and top. Anything else is a
    // frame not yet moved into place (weston reparents first, at 0,0), or a
    // manager that places windows its own way: then nothing is learned.
    const QPoint p = *got - asked_;
    const bool frameSized = p.x() >= 0 && p.y() >= 0 && p.x() <= 64 && p.y() <= 128;
    if (!frameSized && !late) return;
    frame_.placementKnown = true;
    frame_.placement = frameSized ? p : QPoint();
    pending_ = false;
    if (target_ && *got != *target_) Place(*target_);
    // A manager that reports no frame but puts its frame's corner where the
    // window was asked to go: the offset is the frame's left and top, and
    // its sides and bottom are taken as wide as its left.
    if (!frame_.known && frameSized && !p.isNull())
      window_.FrameGuessed(QMargins(p.x(), p.y(), p.x(), p.x()));
    return;
  }
  if (!target_ || *got == *target_) {
    pending_ = false;
    return;
  }
  if (!late) return;
  pending_ = false;
  if (correctionsLeft_ <= 0) return;
  --correctionsLeft_;
  // A window already mapped that the manager did not put where it was
  // asked to go: this manager places only new windows.
  if (movedWhileShown_ || !freshMap_) frame_.placesOnlyNewWindows = true;
  Ask();
}

}  // namespace korimax
