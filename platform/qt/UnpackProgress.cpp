#include "platform/qt/UnpackProgress.h"

#include "platform/text/English.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

namespace korimax {

struct UnpackJob::State {
  QString shownArchive;
  QString hostDestination;
  std::atomic<bool> cancelled{false};
  std::atomic<std::int64_t> done{0};
  std::atomic<std::int64_t> total{-1};
  std::atomic<bool> finished{false};
  QPointer<QProgressDialog> dialog;  // the window's thread only
};

namespace {

// The progress window appears only when an unpack takes longer than this.
constexpr int kShowAfterMs = 600;

struct Waiter {
  QString folder;
  std::function<void(bool)> then;
  bool filled = true;
};

std::mutex mutex;
std::condition_variable ended;
std::vector<std::shared_ptr<UnpackJob::State>> running;
std::vector<Waiter> waiters;

// Links resolved where the path exists, so a desktop reached through a link
// is still the same folder.
QString Canonical(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool Inside(const QString& path, const QString& folder) {
  const QString a = Canonical(path);
  const QString b = Canonical(folder);
  return a == b || a.startsWith(b + QLatin1Char('/'));
}

bool RunningInto(const QString& folder) {
  return std::any_of(running.begin(), running.end(),
                     [&](const auto& s) { return Inside(s->hostDestination, folder); });
}

void PostToWindowThread(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

bool OnWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && app->thread() == QThread::currentThread();
}

void ShowWindow(const std::shared_ptr<UnpackJob::State>& state) {
  if (state->finished) return;  // ended before the window's thread got here
  auto* dialog = new QProgressDialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("LHASA"));
  dialog->setLabelText(WithEnglish(
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍しています。\n%1")).arg(state->shownArchive)));
  dialog->setCancelButtonText(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キャンセル")));
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // Shown by the timer below; the dialog must not show itself earlier.
  dialog->setMinimumDuration(std::numeric_limits<int>::max());
  dialog->setMinimumWidth(420);
  dialog->setRange(0, 0);
  state->dialog = dialog;
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, [state] {
    state->cancelled = true;
    if (state->dialog)
      state->dialog->setLabelText(WithEnglish(
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "中止しています。\n%1")).arg(state->shownArchive)));
  });
  auto* timer = new QTimer(dialog);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, dialog, [state, dialog, clock] {
    const std::int64_t total = state->total.load();
    if (total > 0) {
      dialog->setRange(0, 1000);
      dialog->setValue(static_cast<int>(std::min<std::int64_t>(1000, state->done.load() * 1000 / total)));
    }
    if (!dialog->isVisible() && clock->elapsed() >= kShowAfterMs) dialog->show();
  });
  timer->start(100);
}

}  // namespace

UnpackJob::UnpackJob(const QString& shownArchive, const QString& hostDestination)
    : state_(std::make_shared<State>()) {
  state_->shownArchive = shownArchive;
  state_->hostDestination = hostDestination;
  {
    std::lock_guard lock(mutex);
    running.push_back(state_);
  }
  if (OnWindowThread()) {
    ShowWindow(state_);
  } else {
    std::shared_ptr<State> state = state_;
    PostToWindowThread([state] { ShowWindow(state); });
  }
}

UnpackJob::~UnpackJob() = default;

bool UnpackJob::Cancelled() const { return state_->cancelled.load(); }

ExtractProgress UnpackJob::Progress() {
  std::shared_ptr<State> state = state_;
  return [state](std::int64_t done, std::int64_t total, const QString&) {
    state->done = done;
    state->total = total;
    return !state->cancelled.load();
  };
}

void UnpackJob::Finish(const ExtractResult& result) {
  const bool filled = result.ok && !result.cancelled;
  std::shared_ptr<State> state = state_;
  state->finished = true;
  {
    std::lock_guard lock(mutex);
    running.erase(std::remove(running.begin(), running.end(), state), running.end());
    for (Waiter& waiter : waiters)
      if (Inside(state->hostDestination, waiter.folder)) waiter.filled = waiter.filled && filled;
  }
  ended.notify_all();
  PostToWindowThread([state] {
    if (state->dialog) state->dialog->close();
    std::vector<Waiter> ready;
    {
      std::lock_guard lock(mutex);
      auto it = std::stable_partition(waiters.begin(), waiters.end(),
                                      [](const Waiter& w) { return RunningInto(w.folder); });
      std::move(it, waiters.end(), std::back_inserter(ready));
      waiters.erase(it, waiters.end());
    }
    for (Waiter& waiter : ready) waiter.then(waiter.filled);
  });
}

void CancelRunningUnpacks(int waitMs) {
  std::unique_lock lock(mutex);
  for (const auto& state : running) state->cancelled = true;
  ended.wait_for(lock, std::chrono::milliseconds(waitMs), [] { return running.empty(); });
}

ExtractResult ExtractShowingProgress(const std::filesystem::path& archive,
                                     const std::filesystem::path& destination) {
  UnpackJob job(QFile::decodeName(archive.c_str()), QFile::decodeName(destination.c_str()));
  ExtractOptions options;
  options.progress = job.Progress();
  const ExtractResult result = ExtractArchive(archive, destination, options);
  job.Finish(result);
  return result;
}

bool RunWhenUnpacked(const QString& hostFolder, std::function<void(bool filled)> then) {
  {
    std::lock_guard lock(mutex);
    if (RunningInto(hostFolder)) {
      waiters.push_back(Waiter{hostFolder, std::move(then)});
      return true;
    }
  }
  then(true);
  return false;
}

}  // namespace korimax
