#include "forms/ImageButton.h"

#include "resources/BuiltIn.h"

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
      const auto* preview = dynamic_cast<const KeyPreview*>(window());
      if (preview && preview->KeyPreviewActed()) return;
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

}  // namespace korimax
