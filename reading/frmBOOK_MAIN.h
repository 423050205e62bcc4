// The title list of one writer: name with its shadow, description, titles;
// a double-click or Enter opens the title's e-book file.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"
#include "reading/BookIndex.h"

class QLabel;
class QPlainTextEdit;

namespace korimax {

class ListBox;
class TwipLabel;

class frmBOOK_MAIN : public Form {
  Q_OBJECT
 public:
  explicit frmBOOK_MAIN(Context& context);

  HoverButtons& buttons() { return buttons_; }
  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  bool IsBusy() const { return busy_.IsSet(); }
  const BookIndex& Index() const { return index_; }

  int LoadBookIndex();
  void lstTITLE_DblClick();
  void lstTITLE_KeyPress(int keyAscii);
  void imgBUTTON_Click(int index);

  ListBox* lstTITLE;
  QPlainTextEdit* txtINFO;
  QLabel* Label1;
  TwipLabel* lblINFO[2];

 protected:
  void Form_Load() override;

 private:
  HoverButtons buttons_;
  BookIndex index_;  // AuthorName, TitleCount, BookTitles, BookFiles
  Busy busy_;
};

}  // namespace korimax
