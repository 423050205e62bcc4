// What every benchmark shares: a session of its own, figures with their
// spread, and a loud end when it measured nothing.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace korimax::bench {

// Ends the benchmark with a message and a non-zero status: a run that
// measured nothing must never look like a passing one.
[[noreturn]] inline void Fail(const char* bench, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: FAILED: %s\n", bench, message.c_str());
  std::fflush(stderr);
  _exit(1);
}

// A fresh private runtime folder (XDG_RUNTIME_DIR) for the life of the
// benchmark: the program's single-instance lock lives there, so no copy of
// the program running on the machine can end the benchmark. Set it before
// the QApplication is made.
class PrivateRuntimeFolder {
 public:
  explicit PrivateRuntimeFolder(const char* bench) {
    std::string folder = (std::filesystem::temp_directory_path() / "korimax-bench-run.XXXXXX").string();
    if (!mkdtemp(folder.data())) Fail(bench, "cannot make a private runtime folder");
    path_ = folder;  // mkdtemp makes it 0700, as XDG_RUNTIME_DIR must be
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~PrivateRuntimeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The median of a series and its spread: the interquartile range and the
// extremes.
struct Spread {
  double median = 0, q1 = 0, q3 = 0, min = 0, max = 0;
  std::size_t count = 0;
};

inline double Quantile(const std::vector<double>& sorted, double q) {
  const double at = q * double(sorted.size() - 1);
  const std::size_t lo = std::size_t(at);
  const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - double(lo));
}

// Fails the benchmark on an empty series or one that holds no positive time.
inline Spread Summarise(const char* bench, const char* what, std::vector<double> values) {
  if (values.empty()) Fail(bench, std::string("no measurement of ") + what);
  std::sort(values.begin(), values.end());
  if (!(values.back() > 0)) Fail(bench, std::string("no time measured for ") + what);
  return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75),
          values.front(),        values.back(),          values.size()};
}

// The median alone (of an even count, the mean of the middle two); fails as
// Summarise does.
template <typename T>
double Median(const char* bench, const char* what, const std::vector<T>& values) {
  return Summarise(bench, what, std::vector<double>(values.begin(), values.end())).median;
}

}  // namespace korimax::bench
