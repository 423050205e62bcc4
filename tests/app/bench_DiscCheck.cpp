// Benchmark (not a test): whether the disc checker's time grows in proportion
// to the files of one folder. Three copies of the sample disc: as it is, with
// FILES more files in FREE\NET (each an entry of the FREE catalog), and with
// ten times FILES there. Each is checked by the program as a whole process
// (`korimax-menu --check DISC --json`), the three interleaved for ROUNDS
// rounds, each run in a runtime folder of its own. The figure is the time the
// extra files add, ten times the files against once: (big - base) / (small -
// base) of the medians, and the median of the same ratio per round; linear is
// 10, the goal at most 11. Fails (non-zero, a message) when a check does not
// end whole, counts other than the files it was given, or the extra files add
// no time.
//
//   bench_DiscCheck [ROUNDS] [FILES] [PROGRAM]     (defaults 5, 2000, the built program)
#include "tests/support/BenchSession.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace korimax;
using Steady = std::chrono::steady_clock;

namespace {

constexpr char kBench[] = "bench_DiscCheck";

// A copy of the sample disc with `extra` more entries in category 0 of the
// FREE catalog, each a small text file of FREE\NET installed by copying.
fs::path MakeDisc(const fs::path& work, const std::string& name, int extra) {
  const fs::path disc = work / name;
  fs::copy(KORIMAX_SAMPLE_DISC, disc, fs::copy_options::recursive);
  const fs::path catalog = disc / "FREE" / "FREE.INI";
  std::ifstream in(catalog, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Category 0's header "[0:NET]4": its count grows by `extra`, the new
  // entries follow it.
  const std::string header = "[0:NET]";
  const auto at = text.find(header);
  if (at == std::string::npos) bench::Fail(kBench, "the sample disc's FREE.INI has no [0:NET]");
  const auto lineEnd = text.find("\r\n", at);
  const int count = std::stoi(text.substr(at + header.size(), lineEnd - at - header.size()));
  std::string entries;
  for (int i = 0; i < extra; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "f%06d.txt", i);
    std::ofstream(disc / "FREE" / "NET" / file, std::ios::binary) << "entry " << i << "\r\n";
    entries += std::string(file) + "~File " + std::to_string(i) + "~one of many~COPY\r\n";
  }
  text = text.substr(0, at) + header + std::to_string(count + extra) + "\r\n" + entries +
         text.substr(lineEnd + 2);
  // The first line "categories,largest category" names the new largest.
  const auto comma = text.find(',');
  const auto firstEnd = text.find("\r\n");
  if (comma == std::string::npos || comma > firstEnd)
    bench::Fail(kBench, "the sample FREE.INI has no sizes line");
  const int largest = std::max(std::stoi(text.substr(comma + 1, firstEnd - comma - 1)), count + extra);
  text = text.substr(0, comma + 1) + std::to_string(largest) + text.substr(firstEnd);
  std::ofstream(catalog, std::ios::binary | std::ios::trunc) << text;
  return disc;
}

// One check as a whole process in a runtime folder of its own: the seconds
// it took and the number of files it reports having looked for.
struct Run {
  double seconds = 0;
  int files = 0;
};

Run Check(const std::string& program, const fs::path& disc, const fs::path& work) {
  bench::PrivateRuntimeFolder runtime(kBench);
  const fs::path out = work / "check.json";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv{program, "--check", disc.string(), "--json"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto start = Steady::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) != 0)
    bench::Fail(kBench, "cannot start " + program);
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    bench::Fail(kBench, "the check of " + disc.string() + " did not end whole (status " +
                            std::to_string(status) + ")");
  std::ifstream in(out, std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  return {seconds, report.value(QStringLiteral("checked")).toObject().value(QStringLiteral("files")).toInt()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
  const std::string program = argc > 3 ? argv[3] : KORIMAX_PROGRAM;
  if (rounds < 1 || files < 1) bench::Fail(kBench, "usage: bench_DiscCheck [ROUNDS] [FILES] [PROGRAM]");

  std::string folder = (fs::temp_directory_path() / "korimax-bench-check.XXXXXX").string();
  if (!mkdtemp(folder.data())) bench::Fail(kBench, "cannot make a work folder");
  const fs::path work = folder;
  struct Disc {
    Disc(const char* n, int e) : name(n), extra(e) {}
    const char* name;
    int extra;
    fs::path path;
    int files = -1;
    std::vector<double> seconds;
  };
  std::vector<Disc> discs{{"base", 0}, {"small", files}, {"big", 10 * files}};
  for (Disc& d : discs) d.path = MakeDisc(work, d.name, d.extra);
  std::printf("%s: the sample disc with 0, %d and %d more files in FREE\\NET; %d interleaved rounds\n",
              kBench, files, 10 * files, rounds);
  std::printf("program %s\n", program.c_str());

  std::vector<double> perRound;
  for (int r = 0; r < rounds; ++r) {
    double t[3];
    for (int k = 0; k < 3; ++k) {
      const int i = (r + k) % 3;  // a different one first each round
      Disc& d = discs[i];
      const Run run = Check(program, d.path, work);
      if (d.files < 0 && i == 0) d.files = run.files;
      if (i > 0 && discs[0].files >= 0 && run.files != discs[0].files + d.extra)
        bench::Fail(kBench, std::string(d.name) + ": checked " + std::to_string(run.files) + " files, not " +
                                std::to_string(discs[0].files + d.extra));
      d.seconds.push_back(run.seconds);
      t[i] = run.seconds;
    }
    if (t[1] > t[0]) perRound.push_back((t[2] - t[0]) / (t[1] - t[0]));
  }
  fs::remove_all(work);

  std::vector<bench::Spread> spread;
  for (const Disc& d : discs) {
    spread.push_back(bench::Summarise(kBench, d.name, d.seconds));
    const bench::Spread& s = spread.back();
    std::printf("%-6s %6d files  median %8.1f ms  (IQR %.1f-%.1f, min %.1f, max %.1f)\n", d.name,
                discs[0].files + d.extra, s.median * 1e3, s.q1 * 1e3, s.q3 * 1e3, s.min * 1e3, s.max * 1e3);
  }
  const double small = spread[1].median - spread[0].median;
  const double big = spread[2].median - spread[0].median;
  if (!(small > 0) || !(big > 0)) bench::Fail(kBench, "the extra files added no time: nothing measured");
  if (small < spread[0].q3 - spread[0].q1)
    bench::Fail(kBench,
                "the small disc's files add less time than the spread of the base's runs: the ratio "
                "would be noise (give more FILES)");
  const bench::Spread ratios = bench::Summarise(kBench, "the per-round ratio", perRound);
  std::printf("added by the files: %.1f ms for %d, %.1f ms for %d: %.1f µs per file, %.1f µs per file\n",
              small * 1e3, files, big * 1e3, 10 * files, small * 1e6 / files, big * 1e6 / (10 * files));
  std::printf(
      "ten times the files: %.2f times the time (per round: median %.2f, IQR %.2f-%.2f); goal <= 11\n",
      big / small, ratios.median, ratios.q1, ratios.q3);
  return 0;
}
