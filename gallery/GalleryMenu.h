// What the wallpaper and photo-set menus share: a background picture, a
// column of choice buttons that store the choice in MenuSelection and open
// the gallery's viewer, then the row of the how-to document, the
// high-resolution folder, the gallery's folder and the way back to the main
// menu. Each menu describes its own buttons and files.
#pragma once

#include "forms/BusyGuard.h"
#include "forms/Form.h"
#include "forms/HoverButtons.h"

#include <QRect>
#include <QString>
#include <QVector>

namespace korimax {

struct GalleryMenuDesign {
  int normalBase = 0;
  int highlightBase = 0;
  QVector<QRect> choices;  // choice i opens the viewer on number i + 1
  QString background;      // disc-relative
  QString folder;          // the gallery's folder, "WALL" or "IDOL"
  QString howTo;           // the how-to document in that folder
  FormKind viewer;
};

class GalleryMenu : public Form {
  Q_OBJECT
 public:
  ImageButton* imgBUTTON(int i) const { return buttons_.imgBUTTON(i); }
  HoverButtons& Buttons() { return buttons_; }
  void imgBUTTON_Click(int index);

  bool IsBusy() const { return busy_.IsSet(); }

 protected:
  GalleryMenu(Context& context, FormKind kind, const GalleryMenuDesign& design);
  void Form_Load() override;

 private:
  GalleryMenuDesign design_;
  HoverButtons buttons_;
  Busy busy_;
};

}  // namespace korimax
