#include "gallery/PictureBox.h"

#include "resources/Drawing.h"

#include <QMouseEvent>
#include <QPainter>

namespace korimax {

PictureBox::PictureBox(QWidget* parent, int index) : QWidget(parent), index_(index) {
  // Moves without a button held reach the window's mouse capture.
  setMouseTracking(true);
  resize(0, 0);
}

void PictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  // An opaque picture covers its rectangle: the window need not paint under it.
  setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
  resize(picture_.isNull() ? QSize(0, 0) : picture_.size());
  update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // One image pixel per logical pixel, whatever the screen's scale.
  DrawPicture(painter, event->region(), picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && rect().contains(event->position().toPoint()) && onClick) onClick(index_);
}

}  // namespace korimax
