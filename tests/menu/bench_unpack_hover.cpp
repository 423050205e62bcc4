// Benchmark (not a test): whether the main menu keeps answering while the
// archive library unpacks 200 MB, as an install of kind ROOT does. Offscreen,
// in a private runtime folder, with the real extraction on the library's own
// worker and the calling thread running window events as they come, as the program
// wires it. A second thread moves the pointer onto the first image button and
// off it again (posted mouse moves) and notes how long the button takes to
// paint lit, and unlit; the same is measured with nothing unpacking. Fails (non-zero, a
// message) when the unpack fails or no hover was measured during it.
//
//   bench_unpack_hover [ARCHIVE.lzh]
//
// Without an archive it packs 200 MB of generated files with lha once and
// keeps the archive in the temporary folder for the next run.
#include "forms/FormRegistry.h"
#include "menu/MenuForms.h"
#include "menu/frmMAIN.h"
#include "platform/archive/ArchiveLibrary.h"
#include "platform/qt/QtDesktop.h"
#include "services/ProgramState.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace korimax;
using Steady = std::chrono::steady_clock;

namespace {

constexpr char kBench[] = "bench_unpack_hover";
constexpr int kFiles = 20;
constexpr std::size_t kFileBytes = 10u << 20;

// Files of words and noise, about as compressible as a program's files.
fs::path MakeArchive() {
  const fs::path archive = fs::temp_directory_path() / "korimax-bench-unpack-200mb.lzh";
  if (fs::exists(archive)) return archive;
  const fs::path work = fs::temp_directory_path() / "korimax-bench-unpack-src";
  fs::remove_all(work);
  fs::create_directories(work);
  std::mt19937 random(13);
  std::vector<std::string> words;
  for (int i = 0; i < 5000; ++i) {
    std::string w;
    for (int n = 2 + int(random() % 8); n > 0; --n) w += char('a' + random() % 26);
    words.push_back(w);
  }
  std::vector<std::string> argv{"lha", "aq", (work / "packing.lzh").string()};
  for (int f = 0; f < kFiles; ++f) {
    std::string data;
    data.reserve(kFileBytes + 64);
    while (data.size() < kFileBytes) {
      data += words[random() % words.size()];
      data += random() % 16 ? ' ' : char(random());
    }
    data.resize(kFileBytes);
    const std::string name = "part" + std::to_string(f) + ".dat";
    std::ofstream(work / name, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    argv.push_back(name);
  }
  std::printf("packing 200 MB with lha once (kept at %s)...\n", archive.c_str());
  std::fflush(stdout);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "lha", &actions, nullptr, args.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    bench::Fail(kBench, "lha could not pack the archive (is jlha-utils installed?)");
  posix_spawn_file_actions_destroy(&actions);
  fs::rename(work / "packing.lzh", archive);
  fs::remove_all(work);
  return archive;
}

// Moves the pointer onto the button and off it from a thread of its own, and
// takes the time until the button has painted lit, or unlit.
class HoverProbe : public QObject {
 public:
  explicit HoverProbe(frmMAIN& menu) : menu_(menu) {
    ImageButton* button = menu_.imgBUTTON(0);
    button->installEventFilter(this);
    at_[0] = QPointF(button->width() / 2.0, button->height() / 2.0);  // onto it
    at_[1] = QPointF(-4, -4);                                         // off it
    for (int i = 0; i < 2; ++i) global_[i] = button->mapToGlobal(at_[i]);
    // Made here: the first call creates the device, which belongs to this thread.
    mouse_ = QPointingDevice::primaryPointingDevice();
  }

  // Moves until stop is set (at least `minimum` times); one latency in ms
  // each, lighting and unlighting in turn.
  void Run(const std::atomic<bool>& stop, int minimum) {
    for (int n = 0; n < minimum || !stop.load(); ++n) {
      const int target = n % 2;  // 0: onto the button, 1: off it
      target_.store(target);
      lit_.store(false);
      const auto sent = Steady::now();
      QCoreApplication::postEvent(
          menu_.imgBUTTON(0), new QMouseEvent(QEvent::MouseMove, at_[target], global_[target], Qt::NoButton,
                                              Qt::NoButton, Qt::NoModifier, mouse_));
      while (!lit_.load()) {
        if (Steady::now() - sent > std::chrono::seconds(10))
          bench::Fail(kBench,
                      target == 0 ? "a hover never lit its button" : "a move off never unlit the button");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      (target == 0 ? latencies : unlit)
          .push_back(std::chrono::duration<double, std::milli>(litAt_ - sent).count());
      // A pause of varying length, so that the moves fall at every point of
      // the window's polling cycle rather than locking onto one phase.
      std::this_thread::sleep_for(std::chrono::microseconds(20000 + pause(random_)));
    }
    done.store(true);
  }

  // Read by the window's thread only once done is set.
  std::vector<double> latencies, unlit;
  std::atomic<bool> done{false};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !lit_.load()) {
      ImageButton* button = menu_.imgBUTTON(0);
      const int wanted = target_.load() == 0 ? frmMAIN::kHighlightBase : frmMAIN::kNormalBase;
      if (watched == button && button->picture() == wanted) {
        litAt_ = Steady::now();
        lit_.store(true);
      }
    }
    return false;
  }

 private:
  frmMAIN& menu_;
  std::atomic<int> target_{0};
  std::atomic<bool> lit_{false};
  Steady::time_point litAt_;
  QPointF at_[2], global_[2];
  const QPointingDevice* mouse_ = nullptr;
  std::mt19937 random_{7};
  std::uniform_int_distribution<int> pause{0, 17000};
};

void PrintSpread(const char* what, const std::vector<double>& values) {
  const bench::Spread s = bench::Summarise(kBench, what, values);
  std::printf("%-34s %4zu hovers  median %7.2f ms  IQR %.2f-%.2f  max %.2f\n", what, s.count, s.median, s.q1,
              s.q3, s.max);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::PrivateRuntimeFolder runtime(kBench);
  QApplication app(argc, argv);
  const fs::path archive = argc > 1 ? fs::absolute(argv[1]) : MakeArchive();
  if (!fs::is_regular_file(archive)) bench::Fail(kBench, "no archive at " + archive.string());

  test::RecordingHost rec;
  rec.WriteDiscPicture(QStringLiteral("MENU\\TOP.bmp"), {637, 477}, Qt::darkBlue);
  const fs::path into = rec.desktopFolder() / "KORIMX" / "200310" / "ROOT";
  fs::create_directories(into);

  ProgramState state;
  FormRegistry forms(rec.host(), state);
  RegisterMenuForms(forms);
  auto& menu = static_cast<frmMAIN&>(forms.Get(FormKind::Main));
  menu.ShowForm();
  // The window is in front, so the hover timer leaves a lit button lit.
  rec.desktop.foregroundTitle = menu.windowTitle();
  for (int i = 0; i < 20; ++i) app.processEvents();

  HoverProbe probe(menu);
  // Idle: the event loop runs freely.
  std::vector<double> idle, idleUnlit;
  {
    std::atomic<bool> stop{true};
    std::thread hover([&] { probe.Run(stop, 40); });
    while (!probe.done.load()) app.processEvents(QEventLoop::AllEvents, 5);
    hover.join();
    probe.done.store(false);
    idle = probe.latencies;
    idleUnlit = probe.unlit;
    probe.latencies.clear();
    probe.unlit.clear();
  }

  // During the unpack, with the event loop run as the program runs it.
  BuiltInArchiveLibrary library(rec.files, RunEventsOrWait);
  const QString command = QStringLiteral("E \"%1\" \"%2\\\"")
                              .arg(rec.files.WindowsPathOf(archive), rec.files.WindowsPathOf(into));
  std::atomic<bool> stop{false};
  std::thread hover([&] { probe.Run(stop, 1); });
  QString output;
  const auto started = Steady::now();
  const int code = library.Unlha(command, &output);
  const double unpackMs = std::chrono::duration<double, std::milli>(Steady::now() - started).count();
  stop.store(true);
  // The last hover may still wait for its paint.
  while (!probe.done.load()) app.processEvents(QEventLoop::AllEvents, 5);
  hover.join();
  if (code != 0) bench::Fail(kBench, "the unpack failed: " + output.toStdString());
  std::uintmax_t unpacked = 0;
  for (const auto& e : fs::recursive_directory_iterator(into))
    if (e.is_regular_file()) unpacked += e.file_size();
  if (unpacked != kFiles * kFileBytes && argc <= 1)
    bench::Fail(kBench, "the unpack wrote " + std::to_string(unpacked) + " bytes, not 200 MiB");
  // Hovers that began after the unpack ended do not count for it.
  std::vector<double> during = probe.latencies, duringUnlit = probe.unlit;
  if (during.size() > 1) during.pop_back();
  if (duringUnlit.size() > 1) duringUnlit.pop_back();

  std::printf("platform %s; unpacked %.1f MB from %s in %.0f ms\n",
              qPrintable(QGuiApplication::platformName()), unpacked / 1e6, archive.c_str(), unpackMs);
  PrintSpread("hover to lit, idle", idle);
  PrintSpread("hover to lit, during the unpack", during);
  PrintSpread("move off to unlit, idle", idleUnlit);
  PrintSpread("move off to unlit, during the unpack", duringUnlit);
  const double worst = bench::Summarise(kBench, "during", during).max;
  std::printf("goal: every hover within 50 ms during the unpack: %s (worst %.2f ms)\n",
              worst <= 50 ? "met" : "NOT met", worst);
  fs::remove_all(into);
  return 0;
}
