#include "forms/HoverButtons.h"

#include "forms/Form.h"
#include "forms/MouseCapture.h"
#include "platform/text/English.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

namespace korimax {

HoverButtons::HoverButtons(Form& owner, int normalBase, int highlightBase, const QVector<QRect>& places,
                           const QStringList& names)
    : owner_(owner), normalBase_(normalBase), highlightBase_(highlightBase) {
  for (int i = 0; i < places.size(); ++i) {
    auto* button = new ImageButton(&owner, i);
    button->setGeometry(places.at(i));
    if (i < names.size()) button->setAccessibleName(names.at(i));
    if (i < names.size()) button->setToolTip(EnglishFor(names.at(i)));
    button->onMouseMove = [this](int index, int x, int y) { imgBUTTON_MouseMove(index, x, y); };
    button->onKeyboardFocus = [this](int index, bool focused) {
      if (focused)
        ShowHighlighted(index);
      else
        ShowNormal(index);
    };
    button->onClick = [this](int index) {
      Form::ClickScope scope(owner_);
      if (!scope) return;
      if (onClick) onClick(index);
    };
    buttons_.append(button);
  }
  ShownPicture = QVector<int>(buttons_.size(), -1);
  myTimer.setInterval(500);
  connect(&myTimer, &QTimer::timeout, this, &HoverButtons::myTimer_Timer);
  myTimer.start();
}

HoverButtons::~HoverButtons() {
  // The buttons, children of the window, outlive this set by a moment and
  // still see the focus leave them then.
  for (ImageButton* button : buttons_) {
    button->onClick = nullptr;
    button->onMouseMove = nullptr;
    button->onKeyboardFocus = nullptr;
  }
}

void HoverButtons::Reset() {
  ShownPicture.fill(-1);
  for (int i = 0; i < buttons_.size(); ++i) buttons_.at(i)->SetPicture(normalBase_ + i);
}

void HoverButtons::ShowNormal(int i) {
  buttons_.at(i)->SetPicture(normalBase_ + i);
  ShownPicture[i] = normalBase_ + i;
}

void HoverButtons::ShowHighlighted(int i) {
  if (ShownPicture[i] == highlightBase_ + i) return;
  ShownPicture[i] = highlightBase_ + i;
  buttons_.at(i)->SetPicture(highlightBase_ + i);
}

void HoverButtons::imgBUTTON_MouseMove(int index, int x, int y) {
  ImageButton* button = buttons_.at(index);
  const int w = button->width();
  const int h = button->height();
  const bool inside = 0 < x && x < w && 0 < y && y < h;
  if (inside) {
    owner_.capture().SetCapture(button);
    ShowHighlighted(index);
  } else {
    owner_.capture().ReleaseCapture();
    ShowNormal(index);
  }
}

void HoverButtons::myTimer_Timer() {
  if (ForegroundTitle(owner_.host()).compare(kCaption, Qt::CaseInsensitive) == 0) return;
  for (int i = 0; i < buttons_.size(); ++i) {
    if (ShownPicture[i] != normalBase_ + i) {
      // Only this button's own capture: a button still lit under the
      // pointer keeps its capture while an earlier one is put back (its
      // entry still unknown after load), so the move that leaves it still
      // reaches it (with another window of ours in front, such as the
      // unpack's progress window, the timer acts while the menu still gets
      // the pointer's moves).
      if (owner_.capture().Holder() == buttons_.at(i)) owner_.capture().ReleaseCapture();
      ShowNormal(i);
      return;
    }
  }
}

}  // namespace korimax
