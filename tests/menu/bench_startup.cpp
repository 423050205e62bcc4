// Start-up to the first painted main menu, against a bare window that shows
// one 637 x 477 picture read from the same file, in the same run. Runs on the
// offscreen platform unless another is chosen, in a private runtime folder;
// fails loudly when it measured nothing.
//
//   bench_startup [rounds]
#include "forms/FormRegistry.h"
#include "menu/MenuForms.h"
#include "menu/frmMAIN.h"
#include "services/ProgramState.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korimax;

namespace {

// Sets the flag once the watched window has been painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void WaitForPaint(QWidget& window) {
  PaintWatch watch;
  window.installEventFilter(&watch);
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The paint that raised the flag completes in the same round.
  QCoreApplication::processEvents();
  window.removeEventFilter(&watch);
}

class BareWindow : public QWidget {
 public:
  explicit BareWindow(const QString& file) : picture_(file) { setFixedSize(637, 477); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
  }

 private:
  QImage picture_;
};

qint64 TimeBare(const QString& file) {
  QElapsedTimer clock;
  clock.start();
  auto* window = new BareWindow(file);
  window->show();
  WaitForPaint(*window);
  const qint64 ns = clock.nsecsElapsed();
  delete window;
  return ns;
}

qint64 TimeMenu(test::RecordingHost& disc, qint64* loaded = nullptr) {
  ProgramState state;
  QElapsedTimer clock;
  clock.start();
  auto* forms = new FormRegistry(disc.host(), state);
  RegisterMenuForms(*forms);
  Form& main = forms->Get(FormKind::Main);
  if (loaded) *loaded = clock.nsecsElapsed();
  main.ShowForm();
  WaitForPaint(main);
  const qint64 ns = clock.nsecsElapsed();
  delete forms;
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::PrivateRuntimeFolder runtime("bench_startup");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

  test::RecordingHost disc;
  const auto top = disc.WriteDiscPicture(QStringLiteral("MENU\\TOP.bmp"), {637, 477}, Qt::darkBlue);
  const QString file = QString::fromStdString(top.string());

  // Warm-up: plugins, fonts and the first window of the process.
  TimeBare(file);
  TimeMenu(disc);

  std::vector<qint64> bare, menu, load;
  for (int i = 0; i < rounds; ++i) {  // interleaved, so that drift hits both alike
    bare.push_back(TimeBare(file));
    qint64 loaded = 0;
    menu.push_back(TimeMenu(disc, &loaded));
    load.push_back(loaded);
  }
  const double b = bench::Median("bench_startup", "the bare window", bare) / 1e6;
  const double m = bench::Median("bench_startup", "frmMAIN", menu) / 1e6;
  const auto spread = [](const std::vector<qint64>& v) {
    const auto s = bench::Summarise("bench_startup", "a series", std::vector<double>(v.begin(), v.end()));
    return QStringLiteral("IQR %1-%2 ms").arg(s.q1 / 1e6, 0, 'f', 3).arg(s.q3 / 1e6, 0, 'f', 3);
  };
  std::printf(
      "rounds %d\nbare window   median %8.3f ms  %s\nfrmMAIN       median %8.3f ms  %s"
      "  (of which loading %.3f ms)\nratio         %8.2f  (goal <= 1.30)\n",
      rounds, b, qPrintable(spread(bare)), m, qPrintable(spread(menu)),
      bench::Median("bench_startup", "the loading", load) / 1e6, m / b);
  return 0;
}
