// Times ExtractArchive against `lhasa x` and `bsdtar -xf` on the same 20 MB
// LZH (made with jlha's lha) and ZIP (made with Info-ZIP's zip) archives, in
// the same run, and prints the ratio to the faster tool. Not a test: run it
// by hand, optionally with the number of runs per tool (default 7).
#include "platform/Archive.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Exits on failure: a benchmark without its archives says nothing.
void Run(const std::vector<std::string>& argv, const fs::path& folder) {
  // The pointers borrow the strings in argv, which must outlive the spawn call; the null at the
  // end marks where the argument list stops.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected, so a tool's error output still reaches the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string cwd = folder.string();
  pid_t pid = 0;
  // The change of folder applies to the child alone, so relative names in argv resolve against
  // `folder` while this process stays where it was.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has meaning only after a normal exit, hence the order; a tool killed by a signal
  // counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0]);
    std::exit(1);
  }
}

// About 34 MB in 40 files, so that each archive is about 20 MB: text-like
// lines, incompressible bytes (half of it) and repetitive records, mixed
// within each file.
void MakeSource(const fs::path& root) {
  // The fixed seed gives the same data on every run, so figures from separate runs compare like
  // with like.
  std::mt19937_64 random(2003);
  const char* words[] = {"korimax", "menu", "install", "archive", "folder", "desktop",
                         "setup", "clock", "free", "share", "disc", "window"};
  for (int i = 0; i < 40; ++i) {
    const fs::path file = root / ("dir" + std::to_string(i % 4)) / ("file" + std::to_string(i) + ".dat");
    fs::create_directories(file.parent_path());
    std::string data;
    // Sizes step from 640 KiB to 1024 KiB: file 0 gets 640, file 6 gets 1024, and file 7 starts
    // again at 640.
    const size_t size = 640 * 1024 + (i % 7) * 64 * 1024;
    while (data.size() < size) {
      switch (random() % 4) {
        case 0:
          for (int w = 0; w < 200; ++w) {
            data += words[random() % 12];
            data += (random() % 10 == 0) ? "\r\n" : " ";
          }
          break;
        case 1:
        case 2:
          for (int b = 0; b < 512; ++b) {
            const auto r = random();
            data.append(reinterpret_cast<const char*>(&r), sizeof r);
          }
          break;
        default:
          for (int r = 0; r < 256; ++r) data += "record " + std::to_string(r % 17) + ";value=0000\n";
      }
    }
    // The last block usually overshoots, so the file is cut to its exact size.
    data.resize(size);
    std::ofstream(file, std::ios::binary) << data;
  }
}

// Takes a copy, so sorting leaves the caller's list in run order. The list must not be empty; with
// an even count the upper middle value is returned, so 4 runs give the third smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// `extract` must unpack into the existing empty folder it is given and return only when done;
// `seconds` gains one entry per run.
struct Contender {
  const char* name;
  std::function<void(const fs::path& out)> extract;
  std::vector<double> seconds;
};

// The first contender is the one measured against the rest, so ExtractArchive must stand at index
// 0 with at least one tool after it.
void Measure(const char* title, std::vector<Contender>& contenders, const fs::path& work, int runs) {
  for (int run = 0; run < runs; ++run)
    for (Contender& c : contenders) {  // interleaved, so drifts of the machine hit all alike
      const fs::path out = work / "out";
      fs::remove_all(out);
      fs::create_directories(out);
      // Flushes pending writes from the previous extraction before the clock starts, so they are
      // not charged to this contender.
      sync();
      const auto start = std::chrono::steady_clock::now();
      c.extract(out);
      const auto end = std::chrono::steady_clock::now();
      c.seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
  // A starting value larger than any real median, so the first tool replaces it.
  double fastestOther = 1e9;
  for (size_t i = 1; i < contenders.size(); ++i) fastestOther = std::min(fastestOther, Median(contenders[i].seconds));
  std::printf("%s\n", title);
  for (const Contender& c : contenders) std::printf("  %-16s %8.1f ms\n", c.name, Median(c.seconds) * 1000);
  std::printf("  ratio to the faster tool: %.2f\n", Median(contenders[0].seconds) / fastestOther);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // Text that is not a number reads as 0 and becomes 1 run, which keeps Median from getting an
  // empty list.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/bench_archive.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  const fs::path source = work / "source";
  MakeSource(source);
  const fs::path lzh = work / "bench.lzh";
  const fs::path zip = work / "bench.zip";
  // Packing relative names from inside `source` keeps the scratch path out of the archive. The
  // four folders are those MakeSource makes with i % 4.
  Run({"lha", "c2o5q", lzh.string(), "dir0", "dir1", "dir2", "dir3"}, source);
  Run({"zip", "-qr", zip.string(), "dir0", "dir1", "dir2", "dir3"}, source);
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) total += e.file_size();
  std::printf("files %.1f MB; LZH (lh5) %.1f MB, ZIP %.1f MB; median of %d runs\n",
              static_cast<double>(total) / 1e6, static_cast<double>(fs::file_size(lzh)) / 1e6,
              static_cast<double>(fs::file_size(zip)) / 1e6, runs);

  auto ours = [](const fs::path& archive) {
    // The path is captured by value because the returned function is called after `ours` has
    // returned.
    return [archive](const fs::path& out) {
      const korimax::ExtractResult r = korimax::ExtractArchive(archive, out);
      // 40 is the number of files MakeSource writes; change both together.
      if (!r.ok || r.filesWritten != 40) {
        std::fprintf(stderr, "ExtractArchive failed: %s\n", r.message.toUtf8().constData());
        std::exit(1);
      }
    };
  };
  // The tools' times include starting a process and waiting for it, while ExtractArchive runs
  // inside this one.
  std::vector<Contender> lzhRuns{
      {"ExtractArchive", ours(lzh), {}},
      {"lhasa x", [&](const fs::path& out) { Run({"lhasa", "xqf", lzh.string()}, out); }, {}},
      {"bsdtar -xf", [&](const fs::path& out) { Run({"bsdtar", "-xf", lzh.string()}, out); }, {}},
  };
  Measure("LZH", lzhRuns, work, runs);
  std::vector<Contender> zipRuns{
      {"ExtractArchive", ours(zip), {}},
      {"bsdtar -xf", [&](const fs::path& out) { Run({"bsdtar", "-xf", zip.string()}, out); }, {}},
  };
  Measure("ZIP (lhasa reads no ZIP)", zipRuns, work, runs);
  fs::remove_all(work);
  return 0;
}
