// Mouse capture as Windows' SetCapture behaves with no mouse button held:
// while one of the program's own windows is under the pointer its moves go to
// the capturing control, in that control's coordinates; over other programs'
// windows the pointer belongs to them; when the pointer leaves the program's
// windows the capturing control receives one move outside its bounds. Built
// on an application-wide event filter, never on the X pointer grab.
#pragma once

#include "forms/ImageButton.h"

#include <QObject>
#include <QPointer>

namespace korimax {

class MouseCapture : public QObject {
  Q_OBJECT
 public:
  MouseCapture();
  ~MouseCapture() override;

  void SetCapture(ImageButton* button);
  void ReleaseCapture();
  ImageButton* Holder() const { return holder_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One move outside the holder's bounds, as Windows sends when the pointer
  // leaves the program's windows.
  void DeliverMoveOutside();

  QPointer<ImageButton> holder_;
  unsigned moves_ = 0;  // moves seen while a control holds the capture
};

}  // namespace korimax
