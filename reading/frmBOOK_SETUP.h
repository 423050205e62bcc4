// The reader set-up: BOOK\README.txt and the e-book browser's set-up program.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"

class QPlainTextEdit;
class QPushButton;

namespace korimax {

class frmBOOK_SETUP : public Form {
  Q_OBJECT
 public:
  explicit frmBOOK_SETUP(Context& context);

  HoverButtons& buttons() { return buttons_; }
  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  bool IsBusy() const { return busy_.IsSet(); }

  void cmdSETUP_Click();
  void imgBUTTON_Click(int index);

  // Created with the form as parent, so Qt deletes both controls along with it.
  QPlainTextEdit* txtINFO;
  QPushButton* cmdSETUP;

 protected:
  void Form_Load() override;

 private:
  HoverButtons buttons_;
  // Handed to OpenGuarded when the set-up program is launched; IsBusy() reports its state to
  // callers outside the form.
  Busy busy_;
};

}  // namespace korimax
