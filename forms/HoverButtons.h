// Image buttons that light up under the mouse: a window's imgBUTTON array
// with its ShownPicture record and its 500 ms myTimer. One class serves every
// window with its own count and bitmap bases.
#pragma once

#include "forms/ImageButton.h"

#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

namespace korimax {

class Form;

class HoverButtons : public QObject {
  Q_OBJECT
 public:
  // places: each button's rectangle in pixels; names: the label printed on
  // each button, used as its accessible name.
  HoverButtons(Form& owner, int normalBase, int highlightBase, const QVector<QRect>& places,
               const QStringList& names);
  ~HoverButtons() override;

  int Count() const { return buttons_.size(); }
  ImageButton* imgBUTTON(int i) const { return buttons_.at(i); }
  int NormalBase() const { return normalBase_; }
  int HighlightBase() const { return highlightBase_; }

  // Start-up: every ShownPicture entry to -1 and the normal pictures loaded.
  void Reset();
  // Loads the normal picture into button i and records it.
  void ShowNormal(int i);
  // The highlighted picture, loaded only when another one is recorded.
  void ShowHighlighted(int i);

  // The hover rules.
  void imgBUTTON_MouseMove(int index, int x, int y);
  void myTimer_Timer();

  // The window's click handler; called inside the window's click scope.
  std::function<void(int index)> onClick;

  QVector<int> ShownPicture;
  QTimer myTimer;  // 500 ms, enabled at construction

 private:
  Form& owner_;
  int normalBase_;
  int highlightBase_;
  QVector<ImageButton*> buttons_;
};

}  // namespace korimax
