// The image button: one numbered bitmap in a control of its own that reports
// clicks and mouse moves with its index.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

namespace korimax {

// What a button asks of the window it sits in: whether the window's key
// preview acted on the key being delivered (then the button does not act on
// it again). Form implements it.
class KeyPreview {
 public:
  virtual bool KeyPreviewActed() const = 0;

 protected:
  ~KeyPreview() = default;
};

// A picture control with a window of its own: shows one numbered bitmap and
// reports clicks and mouse moves with its index. A double-click counts as
// one click. A button to accessibility tools, named by its printed label;
// their press action clicks it. Tab and Shift+Tab reach it; Enter and Space
// press it unless the window's key preview acted on the key.
class ImageButton : public QAbstractButton {
  Q_OBJECT
 public:
  ImageButton(QWidget* parent, int index);

  int index() const { return index_; }
  int picture() const { return picture_; }
  // Loads a numbered bitmap; the control keeps its design rectangle.
  void SetPicture(int bitmapId);
  // How many times a picture was loaded (the hover rules avoid reloads).
  int LoadCount() const { return loadCount_; }

  // Reports a mouse move at (x, y) in this control's pixels, as the toolkit
  // does for moves over it and the mouse capture for moves elsewhere.
  void DeliverMouseMove(int x, int y);

  std::function<void(int index)> onClick;
  // Position in pixels relative to the control's top-left corner.
  std::function<void(int index, int x, int y)> onMouseMove;
  // The keyboard moved the focus onto the button (true) or away from a
  // button it had moved it onto (false).
  std::function<void(int index, bool focused)> onKeyboardFocus;

  // A press as by a click: runs the click handler.
  void Press() { Fire(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Fire();

  int index_;
  int picture_ = -1;
  int loadCount_ = 0;
  QPixmap pixmap_;
  bool pressed_ = false;
  bool swallowRelease_ = false;
  bool keyboardFocus_ = false;
};

}  // namespace korimax
