#include "platform/qt/LineSocket.h"

#include "platform/Descriptor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

namespace korimax {

namespace {

// At most this many callers are served at once; more are turned away.
constexpr int kMaxCallers = 16;

// A socket's address, with the folder held open when the path is longer
// than an address holds: then the address names the socket through that
// open folder (/proc/self/fd/<n>/<name>), which the kernel resolves alike.
struct SocketAddress {
  sockaddr_un address{};
  Descriptor folder;
};

std::optional<SocketAddress> AddressOf(const QString& path) {
  QByteArray bytes = QFile::encodeName(path);
  SocketAddress result;
  result.address.sun_family = AF_UNIX;
  if (bytes.isEmpty()) return std::nullopt;
  if (std::size_t(bytes.size()) >= sizeof(result.address.sun_path)) {
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash < 0) return std::nullopt;
    result.folder.Reset(
        open(slash == 0 ? "/" : bytes.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!result.folder.valid()) return std::nullopt;
    bytes = "/proc/self/fd/" + QByteArray::number(result.folder.get()) + bytes.mid(slash);
    if (std::size_t(bytes.size()) >= sizeof(result.address.sun_path)) return std::nullopt;
  }
  std::memcpy(result.address.sun_path, bytes.constData(), std::size_t(bytes.size()));
  return result;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void SendAll(int fd, const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a caller that does not read its answer loses it
    sent += n;
  }
}

}  // namespace

struct LineServer::State {
  struct Caller {
    Descriptor fd;
    QSocketNotifier* notifier = nullptr;
    QByteArray pending;
  };

  Descriptor fd;
  QByteArray path;
  Answer answer;
  QSocketNotifier* notifier = nullptr;
  std::list<Caller> callers;

  ~State() {
    for (Caller& caller : callers) delete caller.notifier;
    delete notifier;
    if (fd.valid()) {
      fd.Reset();
      unlink(path.constData());
    }
  }

  static void Drop(Caller& caller) {
    caller.notifier->setEnabled(false);
    caller.notifier->deleteLater();  // it may be the one whose signal runs now
    caller.fd.Reset();
  }

  void Accept() {
    for (;;) {
      const int client = accept4(fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (int(callers.size()) >= kMaxCallers) {
        Descriptor{client};  // closed at once: too many callers
        continue;
      }
      Caller& caller = callers.emplace_back();
      caller.fd.Reset(client);
      caller.notifier = new QSocketNotifier(client, QSocketNotifier::Read);
      auto it = std::prev(callers.end());
      QObject::connect(caller.notifier, &QSocketNotifier::activated, caller.notifier,
                       [this, it] { Read(it); });
    }
  }

  void Read(std::list<Caller>::iterator it) {
    Caller& caller = *it;
    char buffer[256];
    bool open = true;
    for (;;) {
      const ssize_t n = recv(caller.fd.get(), buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        open = false;
        break;
      }
      caller.pending.append(buffer, n);
      if (caller.pending.size() > 4 * kMaxLine) break;
    }
    for (qsizetype end; (end = caller.pending.indexOf('\n')) >= 0;) {
      const QByteArray line = caller.pending.left(std::min<qsizetype>(end, kMaxLine)).trimmed();
      caller.pending.remove(0, end + 1);
      SendAll(caller.fd.get(), answer(line) + '\n');
    }
    if (!open || caller.pending.size() > kMaxLine) {
      Drop(caller);
      callers.erase(it);
    }
  }
};

LineServer::LineServer(std::unique_ptr<State> state) : state_(std::move(state)) {}
LineServer::~LineServer() = default;

std::unique_ptr<LineServer> LineServer::Listen(const QString& path, Answer answer, QString* error) {
  const auto address = AddressOf(path);
  if (!address) {
    *error = QStringLiteral("the path is too long for a socket, or its folder cannot be opened");
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->path = QFile::encodeName(path);
  state->answer = std::move(answer);
  unlink(state->path.constData());
  Descriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const int fd = listener.get();
  if (fd < 0) {
    *error = ErrnoText();
    return nullptr;
  }
  // Made with no access for anyone, then opened to this user alone.
  const mode_t mask = umask(0777);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address->address), sizeof address->address);
  umask(mask);
  if (bound != 0 || chmod(state->path.constData(), 0600) != 0 || listen(fd, kMaxCallers) != 0) {
    *error = ErrnoText();
    listener.Reset();
    if (bound == 0) unlink(state->path.constData());
    return nullptr;
  }
  state->fd = std::move(listener);
  state->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  State* raw = state.get();
  QObject::connect(state->notifier, &QSocketNotifier::activated, state->notifier, [raw] { raw->Accept(); });
  return std::unique_ptr<LineServer>(new LineServer(std::move(state)));
}

std::optional<QByteArray> AskLine(const QString& path, const QByteArray& line, int connectMs, int answerMs) {
  const auto address = AddressOf(path);
  if (!address) return std::nullopt;
  const Descriptor socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socketFd.valid()) return std::nullopt;
  const int fd = socketFd.get();
  // Waits for the socket to be ready for events within what is left of ms.
  auto wait = [fd](short events, const QElapsedTimer& clock, int ms) {
    for (;;) {
      const qint64 left = ms - clock.elapsed();
      if (left <= 0) return false;
      pollfd p{fd, events, 0};
      const int n = poll(&p, 1, int(left));
      if (n < 0 && errno == EINTR) continue;
      return n > 0 && (p.revents & events) != 0;
    }
  };
  // A connection to a listener with a full queue waits, at most this long.
  const timeval bound{connectMs / 1000, (connectMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  int connected;
  do {
    connected = connect(fd, reinterpret_cast<const sockaddr*>(&address->address), sizeof address->address);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) return std::nullopt;
  SendAll(fd, line + '\n');
  QElapsedTimer clock;
  clock.start();
  QByteArray received;
  while (!received.contains('\n') && received.size() <= LineServer::kMaxLine) {
    if (!wait(POLLIN, clock, answerMs)) return std::nullopt;
    char buffer[128];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, n);
  }
  const qsizetype end = received.indexOf('\n');
  if (end < 0) return std::nullopt;
  return received.left(end).trimmed();
}

}  // namespace korimax
