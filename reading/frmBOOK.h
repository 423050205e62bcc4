// The book menu: read-first, five writers, back to the main menu.
#pragma once

#include "forms/Form.h"
#include "forms/HoverButtons.h"

namespace korimax {

class frmBOOK : public Form {
  Q_OBJECT
 public:
  static constexpr int kButtons = 7;
  static constexpr int kBack = 6;

  explicit frmBOOK(Context& context);

  HoverButtons& buttons() { return buttons_; }
  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }

  void imgBUTTON_Click(int index);

 protected:
  void Form_Load() override;

 private:
  HoverButtons buttons_;
};

}  // namespace korimax
