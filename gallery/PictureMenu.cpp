#include "gallery/PictureMenu.h"

#include "platform/text/English.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImageWriter>

namespace korimax {

namespace {

// A disc's picture file is read whole for the desktop; none is this large.
constexpr std::int64_t kMostPictureBytes = 64 << 20;

}  // namespace

PictureMenu::PictureMenu(QWidget& window, PictureBox& picture, Host& host, std::function<QString()> shownFile)
    : QObject(&window), window_(window), picture_(picture), host_(host), shownFile_(std::move(shownFile)) {
  menu_.setObjectName(QStringLiteral("mnuPICTURE"));
  auto add = [this](const QString& japanese, const char* name, void (PictureMenu::*run)()) {
    QAction* action = menu_.addAction(WithEnglishBeside(japanese));
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, run);
  };
  add(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "壁紙に設定")), "mnuBACKGROUND",
      &PictureMenu::SetAsBackground);
  add(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前を付けて保存…")), "mnuSAVE", &PictureMenu::SaveAs);
  add(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "コピー")), "mnuCOPY", &PictureMenu::Copy);
  window_.installEventFilter(this);
  picture_.installEventFilter(this);
}

bool PictureMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ContextMenu || picture_.Picture().isNull() || !picture_.isVisible())
    return QObject::eventFilter(watched, event);
  auto* request = static_cast<QContextMenuEvent*>(event);
  // The right button on the picture opens the menu where it was pressed; the
  // menu key, wherever the focus is in the window, at the picture's middle.
  if (watched == &picture_ && request->reason() == QContextMenuEvent::Mouse) {
    menu_.popup(request->globalPos());
    return true;
  }
  if (request->reason() == QContextMenuEvent::Keyboard) {
    menu_.popup(picture_.mapToGlobal(picture_.rect().center()));
    return true;
  }
  return QObject::eventFilter(watched, event);
}

QByteArray PictureMenu::OriginalBytes() const {
  const QString file = shownFile_ ? shownFile_() : QString();
  if (file.isEmpty()) return {};
  return host_.files.ReadFile(file, kMostPictureBytes).value_or(QByteArray());
}

QString PictureMenu::ShownName() const {
  const QString file = shownFile_ ? shownFile_() : QString();
  return file.section(QLatin1Char('\\'), -1);
}

void PictureMenu::SetAsBackground() {
  if (picture_.Picture().isNull()) return;
  QByteArray bytes = OriginalBytes();
  QString name = ShownName();
  if (bytes.isEmpty()) {
    // The file could not be read again: the picture as shown, as PNG.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture_.Picture());
    name = (name.isEmpty() ? QStringLiteral("wallpaper") : name.section(QLatin1Char('.'), 0, 0)) +
           QStringLiteral(".png");
  }
  const QString reason = host_.desktop.SetDesktopBackground(bytes, name);
  if (!reason.isEmpty())
    host_.desktop.MessageBox(reason, MessageButtons::Ok, MessageIcon::Exclamation, QString());
}

void PictureMenu::SaveAs() {
  if (picture_.Picture().isNull()) return;
  host_.desktop.SavePicture(picture_.Picture(), OriginalBytes(), ShownName());
}

void PictureMenu::Copy() {
  if (!picture_.Picture().isNull()) host_.desktop.SetClipboardImage(picture_.Picture());
}

}  // namespace korimax
