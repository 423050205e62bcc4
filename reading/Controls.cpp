#include "reading/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace korimax {

namespace {
constexpr double kTwipsPerPixel = 15.0;
}

TwipLabel::TwipLabel(QWidget* parent, const QColor& foreColor, const QFont& font)
    : QWidget(parent), foreColor_(foreColor) {
  setFont(font);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TwipLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(caption);
  Place();
  update();
}

void TwipLabel::Move(int left, int top) {
  left_ = left;
  top_ = top;
  Place();
}

void TwipLabel::Place() {
  const QFontMetrics metrics(font());
  const int x = static_cast<int>(std::floor(left_ / kTwipsPerPixel));
  const int y = static_cast<int>(std::floor(top_ / kTwipsPerPixel));
  // One pixel more each way for the fraction drawn inside.
  setGeometry(x, y, metrics.horizontalAdvance(caption_) + 2, metrics.height() + 1);
}

void TwipLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(foreColor_);
  painter.setFont(font());
  const QPointF fraction(left_ / kTwipsPerPixel - x(), top_ / kTwipsPerPixel - y());
  painter.drawText(fraction + QPointF(0, QFontMetricsF(font()).ascent()), caption_);
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
}

int ListBox::ListIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (onDblClick) onDblClick();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (onKeyPress) onKeyPress(13);
    return;
  }
  QListWidget::keyPressEvent(event);
  if (onKeyPress && !event->text().isEmpty()) onKeyPress(event->text().at(0).unicode());
}

}  // namespace korimax
