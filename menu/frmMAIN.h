// The main menu: the disc's title picture with 22 hover buttons that open the
// sub-windows, open the disc's folders and set-up programs through the shell,
// or end the program.
#pragma once

#include "menu/Form.h"
#include "menu/HoverButtons.h"

#include <QString>

namespace korimax {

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

  // Opens a sub-window: sets MenuSelection first (unless -1), shows the
  // window (loading it, so it takes this window's place), then releases the
  // mouse capture when asked and hides or unloads this window.
  void OpenSubWindow(FormKind kind, int menuSelectionOrMinus1, bool unloadSelf,
                     bool releaseCapture);

  bool IsBusy = false;
  int CurrentButton = -1;

 protected:
  void Form_Load() override;
  void FrameChanged(const QMargins& old) override;

 private:
  // 10 pixels above the middle of the screen, the frame counted.
  void Centre();
  void Blink(int index);
  // Opens a disc-relative file, folder or program unless one is being
  // opened already.
  void OpenGuarded(const QString& relative);

  HoverButtons buttons_;
  // Where the start-up put the client area: re-centred when the frame
  // becomes known only after the window is shown, unless it moved since.
  QPoint centredAt_{-1, -1};
};

}  // namespace korimax
