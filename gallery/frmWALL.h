// The wallpaper menu: one button per wallpaper collection, the how-to text,
// the high-resolution folder, the wallpaper folder and the way back.
#pragma once

#include "menu/Form.h"
#include "menu/HoverButtons.h"

namespace korimax {

class frmWALL : public Form {
  Q_OBJECT
 public:
  static constexpr int kButtons = 8;
  static constexpr int kNormalBase = 700;
  static constexpr int kHighlightBase = 710;

  explicit frmWALL(Context& context);

  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  HoverButtons& Buttons() { return buttons_; }
  void imgBUTTON_Click(int index);

  bool IsBusy = false;

 protected:
  void Form_Load() override;

 private:
  HoverButtons buttons_;
};

}  // namespace korimax
