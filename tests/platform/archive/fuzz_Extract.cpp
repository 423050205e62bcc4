// libFuzzer: any bytes as an archive (LZH or ZIP), extracted into a fresh
// folder. Aborts on a file written outside the destination, a link or special
// file inside it, a file left that the result does not count (a temporary),
// more bytes on disk than the cap allowed, or a result that contradicts
// itself or TestArchive.
//
// Layout of the per-process scratch folder (under TMPDIR):
//   input.arc        the archive of this run
//   cwd/             the working folder during the extraction; stays empty
//   a/b/c/out/       the destination, made afresh for every run
// Names that climb out of out/ would land in c, b, a or the scratch folder,
// none of which may hold anything but what the harness put there.
//
// A hash of the input picks the run's options, so the byte cap and a cancel
// from the progress callback are reached too.
#include "platform/archive/Archive.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr rlim_t kFileSizeCap = rlim_t{256} << 20;
constexpr std::int64_t kSmallCap = 2048;

struct Scratch {
  fs::path root, input, cwd, destination;

  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "korimax-fuzz-extract-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    input = root / "input.arc";
    cwd = root / "cwd";
    destination = root / "a" / "b" / "c" / "out";
    fs::create_directories(cwd);
    fs::create_directories(destination.parent_path());
    // A bomb of an input meets a write error (EFBIG), as on a full disk,
    // instead of filling the scratch file system.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{kFileSizeCap, kFileSizeCap};
    ::setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

[[noreturn]] void Fail(const char* what, const fs::path& path) {
  std::fprintf(stderr, "fuzz_Extract: %s: %s\n", what, path.c_str());
  std::abort();
}

// The folder holds none but the given names (the destination is made only
// once the archive opens).
void ExpectOnly(const fs::path& folder, const std::set<std::string>& names) {
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (!names.contains(e.path().filename().string())) Fail("file outside the destination", e.path());
  }
}

std::uint32_t Hash(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& s = TheScratch();
  std::error_code ec;
  fs::remove_all(s.destination, ec);
  if (ec || fs::exists(s.destination)) Fail("cannot clear", s.destination);
  {
    std::ofstream out(s.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write", s.input);
  }

  // One run in four each: defaults; a small byte cap; a cancel at the
  // first, or at the second, call of the progress callback.
  const std::uint32_t mode = Hash(data, size) % 4;
  korimax::ExtractOptions options;
  options.reserveBytes = 0;
  if (mode == 1) options.maxTotalBytes = kSmallCap;
  int calls = 0;
  std::int64_t lastDone = 0;
  options.progress = [&](std::int64_t done, std::int64_t, const QString&) {
    if (done < lastDone) Fail("progress went back", s.input);
    lastDone = done;
    ++calls;
    return !(mode == 2 && calls == 1) && !(mode == 3 && calls == 2);
  };

  // The extraction runs in cwd/, so a name written relative to the working
  // folder shows there; libFuzzer's own relative paths need the old one back.
  const fs::path previous = fs::current_path();
  fs::current_path(s.cwd);
  const korimax::ExtractResult result = korimax::ExtractArchive(s.input, s.destination, options);
  fs::current_path(previous);
  if (result.ok != result.message.isEmpty()) Fail("ok and message disagree", s.input);
  if (result.filesWritten < 0) Fail("negative file count", s.input);
  if (result.skippedCount < static_cast<int>(result.skipped.size()) ||
      result.skipped.size() > korimax::kMaxSkippedNames)
    Fail("skipped count and names disagree", s.input);
  if (result.ok && (result.skippedCount > 0 || result.cancelled || result.limitReached))
    Fail("ok although something was left out", s.input);
  if (result.cancelled && mode < 2) Fail("cancelled without a cancel", s.input);

  // An archive that fails its own test never extracts cleanly.
  const korimax::ArchiveTestResult test = korimax::TestArchive(s.input);
  if (result.ok && !test.ok()) Fail("extracted cleanly what TestArchive refuses", s.input);

  ExpectOnly(s.root, {"input.arc", "cwd", "a"});
  ExpectOnly(s.root / "a", {"b"});
  ExpectOnly(s.root / "a" / "b", {"c"});
  ExpectOnly(s.root / "a" / "b" / "c", {"out"});
  ExpectOnly(s.cwd, {});

  // Walk without following links: only folders and single-linked regular
  // files, and no more files than the extraction says it put in place (a
  // file replaced by a later entry of the same name counts twice).
  int files = 0;
  std::int64_t bytes = 0;
  if (fs::exists(fs::symlink_status(s.destination))) {
    struct stat st {};
    if (::lstat(s.destination.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      Fail("destination is not a folder", s.destination);
    for (auto it = fs::recursive_directory_iterator(s.destination); it != fs::recursive_directory_iterator();
         ++it) {
      if (::lstat(it->path().c_str(), &st) != 0) Fail("cannot stat", it->path());
      if (S_ISDIR(st.st_mode)) continue;
      if (!S_ISREG(st.st_mode)) Fail("link or special file", it->path());
      if (st.st_nlink != 1) Fail("hard link", it->path());
      if (it->path().filename().string().starts_with(".korimax-")) Fail("temporary file left", it->path());
      ++files;
      bytes += st.st_size;
    }
  }
  if (files > result.filesWritten) Fail("more files than written (temporary left?)", s.destination);
  if (options.maxTotalBytes > 0 && bytes > options.maxTotalBytes)
    Fail("more bytes than the cap", s.destination);
  return 0;
}
