// The main menu: the disc's title picture with 22 hover buttons that open the
// sub-windows, open the disc's folders and set-up programs through the shell,
// or end the program.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"

#include <QString>

#include <optional>

namespace korimax {

// What the main menu does after it has shown a sub-window.
enum class MenuAfterOpen { Hide, Unload };

struct SubWindowOptions {
  // Stored in MenuSelection before the window loads; none leaves it.
  std::optional<int> menuSelection;
  MenuAfterOpen then = MenuAfterOpen::Hide;
  bool releaseCapture = true;
};

class frmMAIN : public Form {
  Q_OBJECT
 public:
  static constexpr int kButtons = 22;
  static constexpr int kNormalBase = 10;
  static constexpr int kHighlightBase = 110;

  explicit frmMAIN(Context& context);

  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  HoverButtons& Buttons() { return buttons_; }
  QVector<int>& ShownPicture() { return buttons_.ShownPicture; }
  QTimer& myTimer() { return buttons_.myTimer; }
  QTimer* HoverTimer() override { return &buttons_.myTimer; }

  void imgBUTTON_Click(int index);

  // Opens a sub-window: sets MenuSelection first (when given), shows the
  // window (loading it, so it takes this window's place), then releases the
  // mouse capture when asked and hides or unloads this window.
  void OpenSubWindow(FormKind kind, const SubWindowOptions& options);

  bool IsBusy() const { return busy_.IsSet(); }
  int CurrentButton = -1;

 protected:
  void Form_Load() override;
  void FrameChanged(const QMargins& old) override;

 private:
  // 10 pixels above the middle of the screen, the frame counted.
  void Centre();
  void Blink(int index);

  HoverButtons buttons_;
  Busy busy_;
  // Where the start-up put the client area: re-centred when the frame
  // becomes known only after the window is shown, unless it moved since.
  QPoint centredAt_{-1, -1};
};

}  // namespace korimax
