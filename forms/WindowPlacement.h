// Where a window's client area goes on the screen, and what the program
// learns of the window manager while it puts it there. The rules only: the
// window carries them out through WindowPlacement::Window, so they are tested
// with a window of the test's own that answers as a manager would.
#pragma once

#include <QMargins>
#include <QPoint>

#include <optional>

namespace korimax {

// What the program has learned of the window manager, the same for every
// window of the program: the frame around a window (known once the first
// window has been framed), where it puts a new window's client area
// relative to the position asked for, and whether it moves a window it has
// mapped before.
struct WindowFrame {
  QMargins margins;
  bool known = false;
  QPoint placement;
  bool placementKnown = false;
  bool placesOnlyNewWindows = false;
};

// One window's placement. The client area is placed (static gravity on
// X11), never the frame: what a window manager does with a frame position
// differs from one manager to the next, and what this one does is learned.
class WindowPlacement {
 public:
  // What the placement asks of its window. Positions are the toolkit's
  // (logical) coordinates of the client area's top-left corner.
  class Window {
   public:
    virtual bool Shown() const = 0;
    // The toolkit's own idea of the position.
    virtual QPoint Position() const = 0;
    // Where the display server has the client area; nullopt before the
    // window is framed or where the server cannot tell.
    virtual std::optional<QPoint> ServerClientOrigin() const = 0;
    virtual void SetPosition(QPoint position) = 0;
    // Unmaps the window and shows it with a new native window there: some
    // managers place a window only when it is first mapped.
    virtual void Remap(QPoint position) = 0;
    // For a hidden window: a new native window there, mapped by the show
    // that follows.
    virtual void RenewNativeWindow(QPoint position) = 0;
    // Calls Check(placement, false) after 50 ms and Check(placement, true)
    // after 300 ms and after 1 s, while the window lives.
    virtual void WatchPlacement(unsigned placement) = 0;
    // A manager that reports no frame showed one by where it put the first
    // window; the window makes it known to the program's windows.
    virtual void FrameGuessed(const QMargins& margins) = 0;

   protected:
    ~Window() = default;
  };

  WindowPlacement(Window& window, WindowFrame& frame) : window_(window), frame_(frame) {}

  // Puts the client area's top-left corner at the point: asks for the point
  // less the manager's known placement offset, then checks where the window
  // went and corrects it (at most twice) if needed.
  void Place(QPoint clientOrigin);
  // Where the client area is: where the program is putting it while that
  // placement is under way, else where the display server has it (the
  // toolkit's position where the server cannot tell; the place asked for
  // while hidden).
  QPoint ClientOrigin() const;

  // The window is about to be shown again.
  void BeforeShow();
  // The toolkit's show and move events of the window.
  void Shown();
  void Moved(QPoint position);
  // Looks where the server has the window after a placement: learns the
  // manager's placement offset from the first new window it framed, and
  // puts a window that is not where it was asked to be right. `late` once
  // the manager has had time to carry out a move; a check of an older
  // placement stands down.
  void Check(unsigned placement, bool late);

 private:
  void Ask();
  void Watch();

  Window& window_;
  WindowFrame& frame_;
  // The placement under way: the client origin wanted and the position
  // asked of the window manager.
  std::optional<QPoint> target_;
  QPoint asked_;
  unsigned placement_ = 0;  // counts placements; older checks stand down
  bool pending_ = false;
  bool shownBefore_ = false;  // the native window has been mapped
  bool freshMap_ = false;     // the placement is a new native window's first map
  bool movedWhileShown_ = false;
  int correctionsLeft_ = 0;
};

}  // namespace korimax
