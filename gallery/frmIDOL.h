// The photo-set menu: one button per photo set in two columns, the how-to
// text, the high-resolution folder, the photo folder and the way back.
#pragma once

#include "menu/Form.h"
#include "menu/HoverButtons.h"

namespace korimax {

class frmIDOL : public Form {
  Q_OBJECT
 public:
  static constexpr int kButtons = 16;
  static constexpr int kNormalBase = 400;
  static constexpr int kHighlightBase = 420;

  explicit frmIDOL(Context& context);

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
