#include "menu/HoverButtons.h"

#include "menu/Form.h"
#include "menu/MouseCapture.h"
#include "platform/English.h"
#include "resources/BuiltIn.h"
#include "services/Caption.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korimax {

ImageButton::ImageButton(QWidget* parent, int index) : QAbstractButton(parent), index_(index) {
  setMouseTracking(true);
  // The keyboard reaches it with Tab; a click leaves the focus where it is.
  setFocusPolicy(Qt::TabFocus);
  // Clicks from accessibility tools (their press action) come this way.
  connect(this, &QAbstractButton::clicked, this, [this] { Fire(); });
}

void ImageButton::SetPicture(int bitmapId) {
  picture_ = bitmapId;
  pixmap_ = Bitmap(bitmapId, devicePixelRatioF());
  ++loadCount_;
  update();
}

void ImageButton::DeliverMouseMove(int x, int y) {
  if (onMouseMove) onMouseMove(index_, x, y);
}

void ImageButton::Fire() {
  if (onClick) onClick(index_);
}

void ImageButton::paintEvent(QPaintEvent* event) {
  (void)event;
  if (picture_ < 0) return;
  // Drawn again for the current device pixel ratio, so that it stays crisp
  // when the window moves to a scaled screen.
  if (pixmap_.isNull() || pixmap_.devicePixelRatio() != devicePixelRatioF())
    pixmap_ = Bitmap(picture_, devicePixelRatioF());
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), pixmap_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    // A new press: the release of an earlier double-click went elsewhere
    // (the window was hidden before it came) and is not awaited any more.
    swallowRelease_ = false;
  }
  event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (swallowRelease_) {
    // The second release of a double-click.
    swallowRelease_ = false;
    return;
  }
  if (wasPressed && rect().contains(event->position().toPoint())) Fire();
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click: the first press and release made
  // the click already.
  event->accept();
  if (event->button() == Qt::LeftButton) swallowRelease_ = true;
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPointF p = event->position();
  DeliverMouseMove(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
      event->accept();
      if (event->isAutoRepeat()) return;
      const auto* form = qobject_cast<const Form*>(window());
      if (form && form->KeyPreviewActed()) return;
      Fire();
      return;
    }
    default:
      QAbstractButton::keyPressEvent(event);
  }
}

void ImageButton::keyReleaseEvent(QKeyEvent* event) {
  // The press acted already; the base would click again on Space.
  if (event->key() == Qt::Key_Space) {
    event->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  // Lit only when the keyboard chose it: the window's activation also
  // hands the focus around, and the pointer's rules stand for that.
  if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason) return;
  keyboardFocus_ = true;
  if (onKeyboardFocus) onKeyboardFocus(index_, true);
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  if (!keyboardFocus_) return;
  keyboardFocus_ = false;
  if (onKeyboardFocus) onKeyboardFocus(index_, false);
}

HoverButtons::HoverButtons(Form& owner, int normalBase, int highlightBase,
                           const QVector<QRect>& places, const QStringList& names)
    : owner_(owner), normalBase_(normalBase), highlightBase_(highlightBase) {
  owner_.hover_ = this;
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
  if (owner_.hover_ == this) owner_.hover_ = nullptr;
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
      owner_.capture().ReleaseCapture();
      ShowNormal(i);
      return;
    }
  }
}

}  // namespace korimax
