// One-line requests over a Unix socket in the user's runtime folder: the
// first copy of the program listens, a later copy asks it to come to the
// front. Plain POSIX sockets on the window's thread: the toolkit's network
// module would cost every start the loading of its libraries.
// Measured by bench_startup_process (docs/PERFORMANCE.md).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korimax {

class LineServer {
 public:
  // Answers a request line (without its end of line); the answer is sent
  // back with an end of line.
  using Answer = std::function<QByteArray(const QByteArray& line)>;

  // Listens on a socket made at path, open to this user only (a file there
  // is removed first: the caller holds the lock that makes it a dead copy's).
  // Needs the event loop. nullptr, with the reason in error, on failure.
  static std::unique_ptr<LineServer> Listen(const QString& path, Answer answer, QString* error);
  ~LineServer();
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  // Longest request line; a caller that sends more without an end of line
  // is cut off.
  static constexpr int kMaxLine = 64;

 private:
  struct State;
  explicit LineServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Connects to the socket at path, sends the line and waits for one answer
// line; nullopt when nobody listens or no answer comes within the bounds.
std::optional<QByteArray> AskLine(const QString& path, const QByteArray& line, int connectMs, int answerMs);

}  // namespace korimax
