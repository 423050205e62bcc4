// A picture control that takes its picture's natural size: the wallpaper,
// the photo, the thumbnails and the bottom strip of the viewers. The picture
// is drawn at its own size in the window's logical pixels, so a desktop
// scaled 2x shows it doubled; the image itself keeps its own pixels (the
// clipboard receives those).
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace korimax {

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent, int index = 0);

  int index() const { return index_; }
  // Shows the picture and takes its size; an empty image clears the control.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  // A click (press and release over the control) with the control's index.
  std::function<void(int index)> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int index_;
  QImage picture_;
  bool pressed_ = false;
};

}  // namespace korimax
