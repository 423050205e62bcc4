// Times ExtractArchive against the peers on the same archives, in the same
// run, interleaved: ZIP (made with Info-ZIP's zip) against `unzip` and
// `bsdtar -xf`, LZH (lh5, made with jlha's lha) against `lhasa x` and
// `bsdtar -xf`, at 1 MB, 25 MB and 200 MB of files, one file of 100 MB and
// 20,000 tiny files. Ours runs in this process and, like the peers, as a
// process of its own (this program with --extract), start and all.
// Prints each contender's median and spread, and the ratio to the faster
// peer (median of the per-round ratios, with their spread).
//
// Not a test: run it by hand, as `bench_archive [runs] [folder] [case]`. runs
// per contender and case (default 5); folder keeps the sources and archives
// between invocations (default: a temporary folder, removed); case runs only
// the cases whose name contains it. Every timed
// run's output is checked (file count and bytes); the harness exits non-zero
// when a run unpacked the wrong thing or nothing was measured.
#include "platform/archive/Archive.h"
#include "tests/support/BenchSession.h"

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

namespace bench = korimax::bench;
constexpr char kBench[] = "bench_archive";

[[noreturn]] void Fail(const std::string& why) { bench::Fail(kBench, why); }

// Runs a tool in a folder, its output to /dev/null; exits on failure: a
// benchmark without its archives, or with a peer that failed, says nothing.
void Run(const std::vector<std::string>& argv, const fs::path& folder) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string cwd = folder.string();
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
    Fail("cannot start " + argv[0]);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(argv[0] + " failed");
}

struct Tree {
  std::uintmax_t files = 0;
  std::uintmax_t bytes = 0;
  bool operator==(const Tree&) const = default;
};

Tree Measure(const fs::path& root) {
  Tree t;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) {
      ++t.files;
      t.bytes += e.file_size();
    }
  return t;
}

// Files of about fileBytes each up to totalBytes, in four folders: text-like
// lines, incompressible bytes (half of it) and repetitive records, mixed
// within each file.
void MakeLarge(const fs::path& root, std::uintmax_t totalBytes, size_t fileBytes) {
  std::mt19937_64 random(2003);
  const char* words[] = {"korimax", "menu",  "install", "archive", "folder", "desktop",
                         "setup",   "clock", "free",    "share",   "disc",   "window"};
  std::uintmax_t made = 0;
  for (int i = 0; made < totalBytes; ++i) {
    const fs::path file = root / ("dir" + std::to_string(i % 4)) / ("file" + std::to_string(i) + ".dat");
    fs::create_directories(file.parent_path());
    const size_t size = std::min<std::uintmax_t>(fileBytes + (i % 7) * (fileBytes / 10), totalBytes - made);
    std::string data;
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
    data.resize(size);
    std::ofstream(file, std::ios::binary) << data;
    made += size;
  }
}

// count files of 0 to 400 bytes of text in 100 folders.
void MakeTiny(const fs::path& root, int count) {
  std::mt19937_64 random(1003);
  for (int i = 0; i < count; ++i) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "d%03d", i % 100);
    const fs::path file = root / folder / ("f" + std::to_string(i) + ".txt");
    if (i < 100) fs::create_directories(file.parent_path());
    std::string data;
    const size_t size = random() % 401;
    while (data.size() < size) data += "item " + std::to_string(random() % 100000) + "\n";
    data.resize(size);
    std::ofstream(file, std::ios::binary) << data;
  }
}

struct Contender {
  std::string name;
  std::function<void(const fs::path& out)> extract;
  std::vector<double> seconds;
};

bool goalsMet = true;

// Runs every contender `runs` times, interleaved, checking each output
// against the source; the first two contenders are ours (in this process,
// and as a process of its own), the rest the peers.
constexpr size_t kOurs = 2;
void Compare(const std::string& title, std::vector<Contender> contenders, const Tree& expected,
             const fs::path& work, int runs) {
  std::vector<double> ratios[kOurs];
  for (int run = 0; run < runs; ++run) {
    // Each round starts with the next contender, so that none always runs
    // right after the same one.
    for (size_t k = 0; k < contenders.size(); ++k) {
      Contender& c = contenders[(k + run) % contenders.size()];
      const fs::path out = work / "out";
      fs::remove_all(out);
      fs::create_directories(out);
      sync();
      const auto start = std::chrono::steady_clock::now();
      c.extract(out);
      const auto end = std::chrono::steady_clock::now();
      const Tree got = Measure(out);
      if (!(got == expected))
        Fail(title + ": " + c.name + " unpacked " + std::to_string(got.files) + " files, " +
             std::to_string(got.bytes) + " bytes; expected " + std::to_string(expected.files) + ", " +
             std::to_string(expected.bytes));
      c.seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    double fastestPeer = 1e300;
    for (size_t i = kOurs; i < contenders.size(); ++i)
      fastestPeer = std::min(fastestPeer, contenders[i].seconds.back());
    for (size_t o = 0; o < kOurs; ++o) ratios[o].push_back(contenders[o].seconds.back() / fastestPeer);
  }
  fs::remove_all(work / "out");
  if (ratios[0].empty() || contenders[0].seconds.empty()) Fail(title + ": nothing measured");

  double fastestPeerMedian = 1e300;
  for (size_t i = kOurs; i < contenders.size(); ++i)
    fastestPeerMedian =
        std::min(fastestPeerMedian, bench::Median(kBench, contenders[i].name.c_str(), contenders[i].seconds));
  std::printf("%s\n", title.c_str());
  for (const Contender& c : contenders) {
    const auto [lo, hi] = std::minmax_element(c.seconds.begin(), c.seconds.end());
    std::printf("  %-16s median %9.1f ms  (%.1f-%.1f)\n", c.name.c_str(),
                bench::Median(kBench, c.name.c_str(), c.seconds) * 1000, *lo * 1000, *hi * 1000);
  }
  for (size_t o = 0; o < kOurs; ++o) {
    const double ratio =
        bench::Median(kBench, contenders[o].name.c_str(), contenders[o].seconds) / fastestPeerMedian;
    const auto [lo, hi] = std::minmax_element(ratios[o].begin(), ratios[o].end());
    std::printf("  %s: ratio to the faster peer %.2f of medians; per round median %.2f (%.2f-%.2f)  %s\n",
                contenders[o].name.c_str(), ratio, bench::Median(kBench, "the per-round ratio", ratios[o]),
                *lo, *hi, ratio <= 1.0 ? "goal met" : "GOAL MISSED");
    if (ratio > 1.0) goalsMet = false;
  }
  std::fflush(stdout);
}

struct Case {
  std::string name;
  std::function<void(const fs::path&)> make;
};

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  if (argc == 4 && std::string(argv[1]) == "--extract") {  // one extraction, as a process of its own
    const korimax::ExtractResult r = korimax::ExtractArchive(argv[2], argv[3]);
    if (!r.ok) std::fprintf(stderr, "bench_archive: %s\n", r.message.toStdString().c_str());
    return r.ok ? 0 : 1;
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const bool keep = argc > 2;
  fs::path work;
  if (keep) {
    work = fs::absolute(argv[2]);
    fs::create_directories(work);
  } else {
    char pattern[] = "/tmp/bench_archive.XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("cannot make a work folder");
    work = pattern;
  }
  // A runtime folder of its own, so that nothing a session runs is shared.
  const fs::path runtime = work / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  const std::vector<Case> cases{
      {"1 MB", [](const fs::path& root) { MakeLarge(root, 1'000'000, 256 * 1024); }},
      {"25 MB", [](const fs::path& root) { MakeLarge(root, 25'000'000, 640 * 1024); }},
      {"200 MB", [](const fs::path& root) { MakeLarge(root, 200'000'000, 1024 * 1024); }},
      {"one 100 MB file", [](const fs::path& root) { MakeLarge(root, 100'000'000, 100'000'000); }},
      {"20000 tiny files", [](const fs::path& root) { MakeTiny(root, 20000); }},
  };
  std::printf("median of %d interleaved runs per contender; work folder %s\n", runs, work.c_str());
  const std::string only = argc > 3 ? argv[3] : "";
  int measured = 0;
  for (const Case& c : cases) {
    if (c.name.find(only) == std::string::npos) continue;
    ++measured;
    const fs::path folder = work / c.name;
    const fs::path source = folder / "source";
    const fs::path lzh = folder / "bench.lzh";
    const fs::path zip = folder / "bench.zip";
    const fs::path made = folder / "made";  // written last: the archives are whole
    if (!fs::exists(made)) {
      fs::remove_all(folder);
      fs::create_directories(source);
      c.make(source);
      std::vector<std::string> tops;
      for (const auto& e : fs::directory_iterator(source)) tops.push_back(e.path().filename().string());
      std::sort(tops.begin(), tops.end());
      std::vector<std::string> lha{"lha", "c2o5q", lzh.string()};
      std::vector<std::string> zipArgs{"zip", "-qr", zip.string()};
      lha.insert(lha.end(), tops.begin(), tops.end());
      zipArgs.insert(zipArgs.end(), tops.begin(), tops.end());
      Run(lha, source);
      Run(zipArgs, source);
      std::ofstream(made) << "ok\n";
    }
    const Tree expected = Measure(source);
    if (expected.files == 0) Fail(c.name + ": no source files");
    std::printf("\n== %s: %ju files, %.1f MB; LZH %.1f MB, ZIP %.1f MB\n", c.name.c_str(), expected.files,
                static_cast<double>(expected.bytes) / 1e6, static_cast<double>(fs::file_size(lzh)) / 1e6,
                static_cast<double>(fs::file_size(zip)) / 1e6);

    auto ours = [&expected, name = c.name](const fs::path& archive) {
      return [archive, &expected, name](const fs::path& out) {
        const korimax::ExtractResult r = korimax::ExtractArchive(archive, out);
        if (!r.ok || static_cast<std::uintmax_t>(r.filesWritten) != expected.files)
          Fail(name + ": ExtractArchive failed: " + r.message.toStdString());
      };
    };
    auto tool = [](std::vector<std::string> argv) { return [argv](const fs::path& out) { Run(argv, out); }; };
    Compare(c.name + " ZIP",
            {{"ExtractArchive", ours(zip), {}},
             {"as a process", tool({self, "--extract", zip.string(), "."}), {}},
             {"unzip -q", tool({"unzip", "-qo", zip.string()}), {}},
             {"bsdtar -xf", tool({"bsdtar", "-xf", zip.string()}), {}}},
            expected, work, runs);
    Compare(c.name + " LZH",
            {{"ExtractArchive", ours(lzh), {}},
             {"as a process", tool({self, "--extract", lzh.string(), "."}), {}},
             {"lhasa x", tool({"lhasa", "xqf", lzh.string()}), {}},
             {"bsdtar -xf", tool({"bsdtar", "-xf", lzh.string()}), {}}},
            expected, work, runs);
  }
  if (!keep) fs::remove_all(work);
  if (measured == 0) Fail("no case named " + only);
  std::printf("\n%s\n", goalsMet ? "every goal met" : "some goals missed");
  return 0;
}
