// Starting the programs the shell hands on: fork and exec with an argument
// vector, never through a shell, and the environment cut to what a started
// program needs.
#include "platform/qt/ProcessStart.h"

#include "platform/Descriptor.h"
#include "platform/program/WindowsProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

extern char** environ;

namespace korimax {

namespace fs = std::filesystem;

namespace {

// The argument vector and environment of a start: the program's own words,
// and the environment with some variables set.
struct Launch {
  std::vector<std::string> words;
  std::vector<std::string> variables;
  std::vector<char*> argv;
  std::vector<char*> envp;

  Launch(const fs::path& program, const std::vector<std::string>& arguments,
         const std::vector<std::string>& settings) {
    words.push_back(program.native());
    words.insert(words.end(), arguments.begin(), arguments.end());
    variables = settings;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string v = *e;
      if (!PassedToWine(v)) continue;
      const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& s) {
        return v.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
      });
      if (!replaced) variables.push_back(v);
    }
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
  }
};

// In a forked child: enters the folder, points standard output and error to
// `log` when it is open, and runs the program; on failure writes errno to
// `report` and ends.
[[noreturn]] void ExecInChild(const Launch& launch, const std::string& where, int log, int report) {
  int error = 0;
  if (::chdir(where.c_str()) != 0) error = errno;
  if (error == 0 && log >= 0 && (::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0))
    error = errno;
  if (error == 0) {
    ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    error = errno;
  }
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// The pipe on which a started child reports a failed exec (a good exec
// closes it: close-on-exec).
bool ReportPipe(Descriptor& readEnd, Descriptor& writeEnd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd.Reset(ends[0]);
  writeEnd.Reset(ends[1]);
  return true;
}

}  // namespace

// Starts a program detached (it outlives the menu and is never waited for),
// its arguments and working folder passed as bytes, with some variables of
// the environment set and only those PassedToWine allows passed on. The
// started process's id, or 0 when it could not be started.
qint64 StartDetached(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& folder, const std::vector<std::string>& settings) {
  const Launch launch(program, arguments, settings);
  const std::string where = folder.native();

  // The child reports the grandchild's id, the grandchild the errno of a
  // failed exec; a good exec closes the pipe (close-on-exec).
  Descriptor readEnd, writeEnd;
  if (!ReportPipe(readEnd, writeEnd)) return 0;
  const pid_t child = ::fork();
  if (child < 0) return 0;
  if (child == 0) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ExecInChild(launch, where, -1, writeEnd.get());
    const std::int64_t id = grandchild;
    (void)!::write(writeEnd.get(), &id, sizeof id);
    ::_exit(0);
  }
  writeEnd.Reset();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::int64_t id = 0;
  int error = 0;
  const bool gotId = ::read(readEnd.get(), &id, sizeof id) == sizeof id;
  const ssize_t failed = ::read(readEnd.get(), &error, sizeof error);
  return gotId && id > 0 && failed == 0 ? id : 0;
}

// Starts a program as this process's own child in a session of its own, its
// output appended to `log`, so that an end within the first seconds can be
// seen (WatchEarlyEnd). The id, or 0 when it could not be started.
qint64 StartWatched(const fs::path& program, const std::vector<std::string>& arguments,
                    const fs::path& folder, const std::vector<std::string>& settings, int log) {
  const Launch launch(program, arguments, settings);
  const std::string where = folder.native();
  Descriptor readEnd, writeEnd;
  if (!ReportPipe(readEnd, writeEnd)) return 0;
  const pid_t child = ::fork();
  if (child < 0) return 0;
  if (child == 0) {
    ::setsid();
    ExecInChild(launch, where, log, writeEnd.get());
  }
  writeEnd.Reset();
  int error = 0;
  if (::read(readEnd.get(), &error, sizeof error) > 0) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return 0;
  }
  return child;
}

}  // namespace korimax
