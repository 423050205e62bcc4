// Controls of the reading room's windows that Qt's own widgets do not give as
// the old toolkit did: a label placed in twips, and a list box whose
// double-click and key press reach the window wherever they land in the list.
#pragma once

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include <functional>

namespace korimax {

// A transparent one-line label whose position is kept in twips and drawn at
// that position as finely as the screen allows.
class TwipLabel : public QWidget {
  Q_OBJECT
 public:
  TwipLabel(QWidget* parent, const QColor& foreColor, const QFont& font);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int Left() const { return left_; }  // twips
  int Top() const { return top_; }    // twips
  void Move(int left, int top);
  QColor ForeColor() const { return foreColor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Place();

  QString caption_;
  QColor foreColor_;
  int left_ = 0;
  int top_ = 0;
};

class ListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent);

  // The selected position, or -1 when no entry is selected.
  int ListIndex() const;

  std::function<void()> onDblClick;
  // Enter comes as 13, a character as its code.
  std::function<void(int keyAscii)> onKeyPress;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korimax
