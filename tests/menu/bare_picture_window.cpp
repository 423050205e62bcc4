// The bare Qt program that bench_startup_process measures the menu against:
// one fixed 637 x 477 window with the main menu's caption, painting the
// given picture at 0,0.
//
//   bare_picture_window PICTURE
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(const QString& file) : picture_(file) { setFixedSize(637, 477); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
  }

 private:
  QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  PictureWindow window(QString::fromLocal8Bit(argv[1]));
  window.setWindowTitle(QStringLiteral("KORIMAX CD-ROM 10月号 DISC1 "));
  window.show();
  return app.exec();
}
