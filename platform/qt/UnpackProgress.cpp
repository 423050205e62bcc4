#include "platform/qt/UnpackProgress.h"

#include "platform/Job.h"
#include "platform/text/English.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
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
  UnpackJob::Doing doing = UnpackJob::Doing::Unpacking;
  std::shared_ptr<Job> job;
  std::atomic<bool> cancelled{false};  // also before the work has started
  std::atomic<bool> finished{false};
  QPointer<QProgressDialog> dialog;  // the window's thread only
};

namespace {

// The progress window appears only when an unpack takes longer than this.
constexpr int kShowAfterMs = 600;

// The property that marks an unpack's window.
constexpr char kUnpackWindow[] = "korimaxUnpackWindow";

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

void PostToWindowThread(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

bool OnWindowThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && app->thread() == QThread::currentThread();
}

}  // namespace

// The unpacks of this process that have not ended, and who waits for a
// folder one of them fills.
class RunningUnpacks {
 public:
  static RunningUnpacks& Get() {
    static RunningUnpacks running;
    return running;
  }

  void Add(std::shared_ptr<UnpackJob::State> state) {
    std::lock_guard lock(mutex_);
    running_.push_back(std::move(state));
  }

  // On the worker, once its extraction has returned; the waiters for whom
  // nothing runs any more are called on the window's thread.
  void End(const std::shared_ptr<UnpackJob::State>& state, bool filled) {
    {
      std::lock_guard lock(mutex_);
      running_.erase(std::remove(running_.begin(), running_.end(), state), running_.end());
      for (Waiter& waiter : waiters_)
        if (Inside(state->hostDestination, waiter.folder)) waiter.filled = waiter.filled && filled;
    }
    ended_.notify_all();
    PostToWindowThread([this] {
      std::vector<Waiter> ready;
      {
        std::lock_guard lock(mutex_);
        auto it = std::stable_partition(waiters_.begin(), waiters_.end(),
                                        [this](const Waiter& w) { return RunningInto(w.folder); });
        std::move(it, waiters_.end(), std::back_inserter(ready));
        waiters_.erase(it, waiters_.end());
      }
      for (Waiter& waiter : ready) waiter.then(waiter.filled);
    });
  }

  std::vector<std::shared_ptr<UnpackJob::State>> Snapshot() {
    std::lock_guard lock(mutex_);
    return running_;
  }

  void CancelAll(int waitMs) {
    std::unique_lock lock(mutex_);
    for (const auto& state : running_) {
      state->cancelled = true;
      state->job->Cancel();
    }
    ended_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return running_.empty(); });
  }

  bool RunningIntoFolder(const QString& folder) {
    std::lock_guard lock(mutex_);
    return RunningInto(folder);
  }

  bool WaitFor(const QString& folder, std::function<void(bool)>& then) {
    std::lock_guard lock(mutex_);
    if (!RunningInto(folder)) return false;
    waiters_.push_back(Waiter{folder, std::move(then)});
    return true;
  }

 private:
  struct Waiter {
    QString folder;
    std::function<void(bool)> then;
    bool filled = true;
  };

  // With the mutex held.
  bool RunningInto(const QString& folder) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](const auto& s) { return Inside(s->hostDestination, folder); });
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<std::shared_ptr<UnpackJob::State>> running_;
  std::vector<Waiter> waiters_;
};

namespace {

// The window follows the job's signals: its bar moves with each report, and
// it shows itself once the unpack has run for kShowAfterMs.
void ShowWindow(const std::shared_ptr<UnpackJob::State>& state) {
  if (state->finished) return;  // ended before the window's thread got here
  auto* dialog = new QProgressDialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const bool copying = state->doing == UnpackJob::Doing::CopyingFromImage;
  // A copy's window is the program's own, titled as its boxes are (kDefaultMessageTitle).
  dialog->setWindowTitle(copying ? QStringLiteral("Korimx200310") : QStringLiteral("LHASA"));
  dialog->setLabelText(WithEnglish(
      (copying ? QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージからコピーしています。\n%1"))
               : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍しています。\n%1")))
          .arg(state->shownArchive)));
  dialog->setCancelButtonText(WithEnglishBeside(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キャンセル"))));
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // Shown by the timer below; the dialog must not show itself earlier.
  dialog->setMinimumDuration(std::numeric_limits<int>::max());
  dialog->setMinimumWidth(420);
  dialog->setRange(0, 0);
  dialog->setProperty(kUnpackWindow, true);
  state->dialog = dialog;
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, [state] {
    state->cancelled = true;
    state->job->Cancel();
    if (state->dialog)
      state->dialog->setLabelText(WithEnglish(
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "中止しています。\n%1")).arg(state->shownArchive)));
  });
  QObject::connect(state->job.get(), &Job::progressed, dialog, [dialog](qint64 done, qint64 total) {
    if (total <= 0) return;
    dialog->setRange(0, 1000);
    dialog->setValue(static_cast<int>(std::min<std::int64_t>(1000, done * 1000 / total)));
  });
  QTimer::singleShot(kShowAfterMs, dialog, [state, dialog] {
    if (!state->finished) dialog->show();
  });
}

}  // namespace

UnpackJob::UnpackJob(const QString& shownArchive, const QString& hostDestination, Doing doing)
    : state_(std::make_shared<State>()) {
  state_->doing = doing;
  state_->shownArchive = shownArchive;
  state_->hostDestination = hostDestination;
  state_->job = Job::Create();
  RunningUnpacks::Get().Add(state_);
}

UnpackJob::~UnpackJob() = default;

void UnpackJob::Run(std::function<ExtractResult(const ExtractProgress& progress)> extract,
                    std::function<void(const ExtractResult&)> then) {
  std::shared_ptr<State> state = state_;
  auto work = [state, extract = std::move(extract), then = std::move(then)](Job& job) {
    const ExtractResult result =
        extract([state, &job](std::int64_t done, std::int64_t total, const QString&) {
          return job.Report(done, total) && !state->cancelled.load();
        });
    Finish(state, result);
    if (then) then(result);
  };
  // The window is made on the window's thread and connects to the job; a
  // caller on that thread starts the work on the pool, a worker runs it here.
  if (OnWindowThread()) {
    ShowWindow(state);
    state->job->Start(std::move(work));
  } else {
    PostToWindowThread([state] { ShowWindow(state); });
    state->job->RunHere(work);
  }
}

bool UnpackJob::Wait(int ms) const { return state_->job->Wait(ms); }

void UnpackJob::Finish(const std::shared_ptr<State>& state, const ExtractResult& result) {
  state->finished = true;
  RunningUnpacks::Get().End(state, result.ok && !result.cancelled);
  PostToWindowThread([state] {
    if (state->dialog) state->dialog->close();
  });
}

void CancelRunningUnpacks(int waitMs) { RunningUnpacks::Get().CancelAll(waitMs); }

void FinishRunningUnpacks() {
  for (;;) {
    const auto running = RunningUnpacks::Get().Snapshot();
    if (running.empty()) return;
    for (const auto& state : running) {
      // A window still to be made (its call may never be delivered now) is
      // made here.
      if (!state->dialog && !state->finished) ShowWindow(state);
      QProgressDialog* dialog = state->dialog;
      if (dialog == nullptr || dialog->isVisible()) continue;
      dialog->show();
      dialog->raise();
      dialog->activateWindow();
      if (auto* cancel = dialog->findChild<QPushButton*>()) cancel->setFocus();
    }
    // An unpack's end posts to this thread, which wakes the wait.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

bool InUnpackWindow(const QObject* object) {
  for (; object != nullptr; object = object->parent())
    if (object->isWidgetType() &&
        static_cast<const QWidget*>(object)->window()->property(kUnpackWindow).toBool())
      return true;
  return false;
}

ExtractResult ExtractShowingProgress(const std::filesystem::path& archive,
                                     const std::filesystem::path& destination, ExtractOptions options) {
  // Called on a worker of its own (the archive library's): the extraction
  // runs here, the window follows its reports.
  UnpackJob unpack(QFile::decodeName(archive.c_str()), QFile::decodeName(destination.c_str()));
  ExtractResult result;
  unpack.Run(
      [&](const ExtractProgress& progress) {
        options.progress = progress;
        return ExtractArchive(archive, destination, options);
      },
      [&result](const ExtractResult& r) { result = r; });
  return result;
}

bool UnpackRunningInto(const QString& hostFolder) {
  return RunningUnpacks::Get().RunningIntoFolder(hostFolder);
}

bool RunWhenUnpacked(const QString& hostFolder, std::function<void(bool filled)> then) {
  if (RunningUnpacks::Get().WaitFor(hostFolder, then)) return true;
  then(true);
  return false;
}

}  // namespace korimax
