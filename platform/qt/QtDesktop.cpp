#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImageWriter>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimax {

MessageAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageButtons buttons,
                             MessageIcon icon, const QString& title) {
  QMessageBox box(parent);
  // Japanese Windows drew its boxes in the proportional UI Gothic; the default
  // face under a Japanese locale here is a fixed-pitch one.
  QFont font = box.font();
  font.setFamily(QStringLiteral("MS UI Gothic"));
  box.setFont(font);
  box.setWindowTitle(title.isEmpty() ? kDefaultMessageTitle : title);
  box.setText(text);
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
  }
  if (buttons == MessageButtons::YesNo) {
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return MessageAnswer::Ok;
}

QtDesktop::~QtDesktop() {
  if (lockFd_ >= 0) close(lockFd_);
}

MessageAnswer QtDesktop::MessageBox(const QString& text, MessageButtons buttons,
                                    MessageIcon icon, const QString& title) {
  return ShowMessageBox(QApplication::activeWindow(), text, buttons, icon, title);
}

QString QtDesktop::ForegroundTitle() const {
  if (auto title = X11ForegroundTitle()) return *title;
  QWidget* active = QApplication::activeWindow();
  return active ? active->windowTitle() : QString();
}

QString QtDesktop::LockFilePath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QStringLiteral("/tmp/korimax-menu-%1").arg(getuid());
    mkdir(QFile::encodeName(folder).constData(), 0700);
  }
  return folder + QStringLiteral("/korimax-menu.lock");
}

bool QtDesktop::AnotherCopyRunning() {
  if (lockFd_ >= 0) return false;  // this process holds the lock already
  const QByteArray path = QFile::encodeName(LockFilePath());
  // The lock dies with its holder, so a copy killed with -9 leaves nothing
  // stale behind; close-on-exec keeps started programs from inheriting it.
  const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "korimax-menu: cannot open the lock file %s\n", path.constData());
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held;
  }
  lockFd_ = fd;
  return false;
}

void QtDesktop::ProcessEvents() { QCoreApplication::processEvents(); }

void QtDesktop::EndProgram(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

void QtDesktop::ClearClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

namespace {

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  return writer.write(image) ? bytes : QByteArray();
}

// A picture on the clipboard, offered as image/png and image/bmp besides
// Qt's own image type. Each is encoded when a program first asks for it: a
// viewer puts every picture it shows there, and encoding a wallpaper costs
// far more than showing it.
class ClipboardPicture : public QMimeData {
 public:
  explicit ClipboardPicture(const QImage& image) : image_(image) { setImageData(image); }

  QStringList formats() const override {
    return QMimeData::formats() << QStringLiteral("image/png") << QStringLiteral("image/bmp");
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
    if (mimeType == QLatin1String("image/png")) return Encoded(png_, "PNG");
    if (mimeType == QLatin1String("image/bmp")) return Encoded(bmp_, "BMP");
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  QByteArray Encoded(QByteArray& cache, const char* format) const {
    if (cache.isEmpty()) cache = Encode(image_, format);
    return cache;
  }

  QImage image_;
  mutable QByteArray png_;
  mutable QByteArray bmp_;
};

}  // namespace

bool QtDesktop::SetClipboardImage(const QImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || image.isNull()) return false;
  clipboard->setMimeData(new ClipboardPicture(image));
  return true;
}

QSize QtDesktop::ScreenSize() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

}  // namespace korimax
