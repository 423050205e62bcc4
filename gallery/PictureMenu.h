// The shown picture's context menu in the wallpaper and photo viewers (the
// right button on the picture, or the menu key): set it as the desktop's
// background, save it under a name, copy it. The viewers' own buttons and
// keys stay as they are; the menu is an addition of this program.
#pragma once

#include "gallery/PictureBox.h"
#include "platform/Host.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

namespace korimax {

class PictureMenu : public QObject {
  Q_OBJECT
 public:
  // shownFile: the disc path of the picture the box shows (empty: none).
  PictureMenu(QWidget& window, PictureBox& picture, Host& host, std::function<QString()> shownFile);

  // The menu's entries, in order: 壁紙に設定, 名前を付けて保存…, コピー.
  QMenu& Menu() { return menu_; }

  void SetAsBackground();
  void SaveAs();
  void Copy();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QByteArray OriginalBytes() const;
  QString ShownName() const;

  QWidget& window_;
  PictureBox& picture_;
  Host& host_;
  std::function<QString()> shownFile_;
  QMenu menu_;
};

}  // namespace korimax
