#include "forms/MouseCapture.h"

#include "forms/ImageButton.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace korimax {

MouseCapture::MouseCapture() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

MouseCapture::~MouseCapture() = default;

void MouseCapture::SetCapture(ImageButton* button) { holder_ = button; }

void MouseCapture::ReleaseCapture() { holder_ = nullptr; }

void MouseCapture::DeliverMoveOutside() {
  QPointer<ImageButton> holder = holder_;
  if (!holder) return;
  QPoint p = holder->mapFromGlobal(QCursor::pos());
  const bool inside = p.x() > 0 && p.y() > 0 && p.x() < holder->width() && p.y() < holder->height();
  if (inside) p = QPoint(-1, -1);
  holder->DeliverMouseMove(p.x(), p.y());
}

bool MouseCapture::eventFilter(QObject* watched, QEvent* event) {
  if (!holder_ || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseMove: {
      ++moves_;
      if (widget == holder_) return false;  // its own move, delivered as usual
      const auto* move = static_cast<QMouseEvent*>(event);
      QPointer<ImageButton> holder = holder_;
      const QPoint p = holder->mapFromGlobal(move->globalPosition().toPoint());
      holder->DeliverMouseMove(p.x(), p.y());
      return true;  // the control under the pointer does not see it
    }
    case QEvent::Leave:
      if (widget->isWindow()) {
        DeliverMoveOutside();
      } else if (widget == holder_ && holder_->isVisible()) {
        // Leaving the button towards another control of ours brings a move
        // right away; leaving towards another program's window does not. A
        // button that is hidden (the blink) has not been left.
        const unsigned seen = moves_;
        QTimer::singleShot(0, this, [this, seen] {
          if (moves_ == seen && holder_ && holder_->isVisible()) DeliverMoveOutside();
        });
      }
      return false;
    default:
      return false;
  }
}

}  // namespace korimax
