// What a user waits for: from starting the process to its first painted
// window. Interleaves rounds of the real program on the disc folder
// (korimax-menu DISC), on the same disc as a CD image read in place
// (korimax-menu DISC.iso, made with genisoimage -J -r at the start), and of
// bare_picture_window DISC/MENU/TOP.bmp, all under the same X server.
//
//   bench_startup_process [--rounds N] [--warmup N] [--cold N] [--display]
//                         [--no-image] [MENU_PROGRAM BARE_PROGRAM DISC]
//
// The programs and the disc default to those of this build tree. It starts
// its own Xvfb on a free display (-displayfd), with no window manager; with
// --display it uses $DISPLAY instead (then windows may be reparented by a
// window manager, which this follows).
//
// A round notes the time, forks and execs the program with a scratch HOME
// and XDG_RUNTIME_DIR (so the single-instance lock never blocks), and polls
// the server until a top-level window of that process with the main menu's
// caption shows TOP.bmp's own pixels at a spot in the title area that no
// button covers. That moment is "first painted". The process then gets
// SIGTERM and is waited for.
//
// Warm rounds follow each other; each of the --cold rounds (default 5) first
// syncs and drops the page cache (/proc/sys/vm/drop_caches, root only), so
// the program, its libraries, the disc's pictures and the image are read
// from the disk. Cold rounds are interleaved across the series like warm
// ones. Without the right to drop the cache it says so and measures no cold
// start. It fails (non-zero, a message) when a series measured nothing.
#include "tests/support/BenchSession.h"

#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench = korimax::bench;

namespace {

constexpr const char kCaption[] = "KORIMAX CD-ROM 10月号 DISC1 ";
constexpr int kWidth = 637;
constexpr int kHeight = 477;
// The main menu's buttons start at y = 130; the title area above is the picture's own.
constexpr int kTitleBottom = 125;
constexpr int kPatch = 4;          // the spot compared: kPatch x kPatch pixels
constexpr long kPollNs = 500'000;  // pause between two polls
constexpr double kRoundTimeoutS = 30.0;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void Pause(long ns) {
  timespec t{0, ns};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

[[noreturn]] void Fail(const std::string& message) { bench::Fail("bench_startup_process", message); }

// Forks and execs argv; the child dies with this process. Output goes to log.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, int keepFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
    }
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid, int sig) {
  kill(pid, sig);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Xvfb on a display it picks itself; returns its pid, sets DISPLAY.
pid_t StartXvfb(const std::string& log) {
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe failed");
  const pid_t pid = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                           "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                          log, fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) Fail("Xvfb gave no display (see " + log + ")");
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
  if (!r) Fail(std::string("no atom ") + name);
  const xcb_atom_t atom = r->atom;
  free(r);
  return atom;
}

struct Spot {
  int x = 0, y = 0;
  std::vector<uint32_t> rgb;  // kPatch * kPatch pixels, 0xRRGGBB, row by row
};

// The spot of the title area whose pixels vary most, none of them black or
// white (an unpainted window can show the server's black-and-white root).
Spot ChooseSpot(const QImage& picture) {
  Spot best;
  size_t bestDistinct = 0;
  for (int y = 8; y + kPatch <= kTitleBottom; y += kPatch) {
    for (int x = 8; x + kPatch <= kWidth - 8; x += kPatch) {
      std::vector<uint32_t> rgb;
      bool plain = false;
      for (int dy = 0; dy < kPatch; ++dy)
        for (int dx = 0; dx < kPatch; ++dx) {
          const uint32_t p = picture.pixel(x + dx, y + dy) & 0xffffff;
          plain |= p == 0 || p == 0xffffff;
          rgb.push_back(p);
        }
      if (plain) continue;
      std::vector<uint32_t> sorted = rgb;
      std::sort(sorted.begin(), sorted.end());
      const size_t distinct = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
      if (distinct > bestDistinct) {
        bestDistinct = distinct;
        best = {x, y, rgb};
      }
    }
  }
  if (bestDistinct < 2) Fail("TOP.bmp has no varied spot in its title area");
  return best;
}

class Display {
 public:
  Display() {
    int screen = 0;
    x_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(x_)) Fail("cannot connect to the X display");
    const xcb_setup_t* setup = xcb_get_setup(x_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
    if (it.data->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
      Fail("needs a 24-bit screen with LSB-first images");
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == 24 && f.data->bits_per_pixel != 32) Fail("needs 32 bits per pixel");
    netWmName_ = Atom(x_, "_NET_WM_NAME");
    netWmPid_ = Atom(x_, "_NET_WM_PID");
    utf8_ = Atom(x_, "UTF8_STRING");
  }
  ~Display() { xcb_disconnect(x_); }

  // A window of process pid with the caption, searched from the root down.
  std::optional<xcb_window_t> FindWindow(pid_t pid) {
    std::vector<xcb_window_t> level{root_};
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
      std::vector<xcb_query_tree_cookie_t> trees;
      for (xcb_window_t w : level) trees.push_back(xcb_query_tree(x_, w));
      std::vector<xcb_window_t> children;
      for (auto cookie : trees) {
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(x_, cookie, nullptr)) {
          const xcb_window_t* c = xcb_query_tree_children(r);
          children.insert(children.end(), c, c + xcb_query_tree_children_length(r));
          free(r);
        }
      }
      std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> props;
      for (xcb_window_t w : children)
        props.push_back({xcb_get_property(x_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1),
                         xcb_get_property(x_, 0, w, netWmName_, utf8_, 0, 64)});
      std::optional<xcb_window_t> found;
      for (size_t i = 0; i < children.size(); ++i) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(x_, props[i].first, nullptr);
        xcb_get_property_reply_t* n = xcb_get_property_reply(x_, props[i].second, nullptr);
        const bool ours = p && xcb_get_property_value_length(p) == 4 &&
                          *static_cast<uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid);
        const bool titled = n && std::string(static_cast<char*>(xcb_get_property_value(n)),
                                             xcb_get_property_value_length(n)) == kCaption;
        if (ours && titled && !found) found = children[i];
        free(p);
        free(n);
      }
      if (found) return found;
      level = std::move(children);
    }
    return std::nullopt;
  }

  // Whether the window is viewable and shows the spot's pixels.
  bool Shows(xcb_window_t window, const Spot& spot) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x_, xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, spot.x, spot.y, kPatch, kPatch, ~0u),
        nullptr);  // an error (the window is not viewable yet) gives no reply
    if (!image) return false;
    bool same = xcb_get_image_data_length(image) == int(kPatch * kPatch * 4);
    const uint8_t* data = xcb_get_image_data(image);
    for (int i = 0; same && i < kPatch * kPatch; ++i) {
      const uint32_t p = data[i * 4] | data[i * 4 + 1] << 8 | data[i * 4 + 2] << 16;
      same = p == spot.rgb[i];
    }
    free(image);
    return same;
  }

 private:
  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = 0, netWmPid_ = 0, utf8_ = 0;
};

struct Round {
  double seconds = 0;
  int polls = 0;
};

Round TimeStart(Display& display, const Spot& spot, const std::vector<std::string>& argv,
                const std::string& log) {
  const double start = Now();
  const pid_t pid = Spawn(argv, log);
  Round round;
  std::optional<xcb_window_t> window;
  for (;;) {
    ++round.polls;
    if (!window) window = display.FindWindow(pid);
    if (window && display.Shows(*window, spot)) break;
    const double now = Now();
    if (now - start > kRoundTimeoutS) {
      Stop(pid, SIGKILL);
      Fail(argv[0] + " showed no painted window (see " + log + ")");
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) Fail(argv[0] + " ended before it painted (see " + log + ")");
    Pause(kPollNs);
  }
  round.seconds = Now() - start;
  Stop(pid, SIGTERM);
  return round;
}

// A series in milliseconds: median, quartiles and range.
bench::Spread Ms(const char* what, const std::vector<double>& seconds) {
  bench::Spread s = bench::Summarise("bench_startup_process", what, seconds);
  for (double* v : {&s.median, &s.q1, &s.q3, &s.min, &s.max}) *v *= 1e3;
  return s;
}

// Writes back dirty pages and drops the page cache; false without the right.
bool DropPageCache() {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, "3\n", 2) == 2;
  close(fd);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 30, warmup = 3, coldRounds = 5;
  bool ownServer = true, withImage = true;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--warmup" && i + 1 < argc)
      warmup = std::max(0, std::atoi(argv[++i]));
    else if (a == "--cold" && i + 1 < argc)
      coldRounds = std::max(0, std::atoi(argv[++i]));
    else if (a == "--display")
      ownServer = false;
    else if (a == "--no-image")
      withImage = false;
    else
      paths.push_back(a);
  }
  if (!paths.empty() && paths.size() != 3) {
    std::fprintf(stderr,
                 "usage: bench_startup_process [--rounds N] [--warmup N] [--cold N] "
                 "[--display] [--no-image] [MENU_PROGRAM BARE_PROGRAM DISC]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const std::string menuProgram = fs::absolute(paths.empty() ? KORIMAX_MENU_PROGRAM : paths[0]);
  const std::string bareProgram = fs::absolute(paths.empty() ? BARE_PICTURE_PROGRAM : paths[1]);
  const std::string disc = fs::absolute(paths.empty() ? SAMPLE_DISC : paths[2]);
  const std::string top = disc + "/MENU/TOP.bmp";

  const QImage picture(QString::fromStdString(top));
  if (picture.size() != QSize(kWidth, kHeight)) Fail("no 637 x 477 picture at " + top);
  const Spot spot = ChooseSpot(picture);

  // A scratch session for both programs.
  std::string scratch = (fs::temp_directory_path() / "korimax-bench.XXXXXX").string();
  if (!mkdtemp(scratch.data())) Fail("no scratch folder");
  fs::create_directories(scratch + "/home/Desktop");
  fs::create_directories(scratch + "/run");
  fs::permissions(scratch + "/run", fs::perms::owner_all);
  setenv("HOME", (scratch + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (scratch + "/run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CURRENT_DESKTOP",
                        "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"})
    unsetenv(v);

  // The same disc as an image with Rock Ridge and Joliet names.
  const std::string image = scratch + "/disc.iso";
  if (withImage) {
    const pid_t mk =
        Spawn({"/usr/bin/genisoimage", "-quiet", "-J", "-r", "-input-charset", "utf-8", "-o", image, disc},
              scratch + "/genisoimage.log");
    int status = 0;
    while (waitpid(mk, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      Fail("genisoimage failed (see " + scratch + "/genisoimage.log)");
  }

  pid_t xvfb = 0;
  if (ownServer)
    xvfb = StartXvfb(scratch + "/xvfb.log");
  else if (!std::getenv("DISPLAY"))
    Fail("--display needs DISPLAY");

  // Series 0: the bare window, 1: the menu on the folder, 2: on the image.
  const int series = withImage ? 3 : 2;
  std::vector<double> times[3], cold[3];
  bool canDrop = coldRounds > 0;
  double pollSeconds = 0;
  int polls = 0;
  {
    Display display;
    const std::vector<std::string> args[3] = {{bareProgram, top}, {menuProgram, disc}, {menuProgram, image}};
    const std::string log = scratch + "/programs.log";
    for (int i = 0; i < warmup; ++i)
      for (int s = 0; s < series; ++s) TimeStart(display, spot, args[s], log);
    for (int i = 0; i < rounds; ++i) {  // interleaved, so that drift hits all alike
      for (int k = 0; k < series; ++k) {
        // Rotate which goes first, so none always follows another.
        const int s = (k + i) % series;
        const Round r = TimeStart(display, spot, args[s], log);
        times[s].push_back(r.seconds);
        pollSeconds += r.seconds;
        polls += r.polls;
      }
    }
    for (int i = 0; canDrop && i < coldRounds; ++i) {
      for (int k = 0; k < series; ++k) {
        const int s = (k + i) % series;
        if (!DropPageCache()) {
          canDrop = false;
          break;
        }
        cold[s].push_back(TimeStart(display, spot, args[s], log).seconds);
      }
    }
  }
  const std::vector<double>& bare = times[0];
  const std::vector<double>& menu = times[1];
  if (xvfb) Stop(xvfb, SIGTERM);
  fs::remove_all(scratch);

  const bench::Spread b = Ms("the bare window", bare), m = Ms("korimax-menu", menu);
  std::printf(
      "process start to first painted window, %d rounds each after %d warm-up\n"
      "spot compared    %dx%d pixels at %d,%d of TOP.bmp\n"
      "poll interval    %.3f ms on average (pause %.1f ms)\n"
      "bare window      median %8.2f ms  (min %.2f, max %.2f)\n"
      "korimax-menu     median %8.2f ms  (min %.2f, max %.2f)\n"
      "ratio            %8.2f  (goal: per-round median <= 1.05)\n",
      rounds, warmup, kPatch, kPatch, spot.x, spot.y, pollSeconds / polls * 1e3, kPollNs / 1e6, b.median,
      b.min, b.max, m.median, m.min, m.max, m.median / b.median);
  if (withImage) {
    const bench::Spread im = Ms("korimax-menu on the image", times[2]);
    std::printf(
        "korimax-menu iso median %8.2f ms  (min %.2f, max %.2f)\n"
        "image / folder   %8.2f  (goal <= 1.20)\n",
        im.median, im.min, im.max, im.median / m.median);
  }
  // Each round's two starts follow each other, so their ratio is less moved
  // by the machine's drift than the ratio of the medians.
  auto perRound = [](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
    return bench::Summarise("bench_startup_process", what, r);
  };
  const bench::Spread warmRatios = perRound("the per-round ratio", menu, bare);
  std::printf("per-round ratio  median %.2f  (IQR %.2f-%.2f)\n", warmRatios.median, warmRatios.q1,
              warmRatios.q3);
  std::printf("warm spread      bare IQR %.2f-%.2f ms, korimax-menu IQR %.2f-%.2f ms", b.q1, b.q3, m.q1,
              m.q3);
  if (withImage) {
    const bench::Spread im = Ms("korimax-menu on the image", times[2]);
    std::printf(", iso IQR %.2f-%.2f ms", im.q1, im.q3);
  }
  std::printf("\n");

  if (coldRounds == 0) {
    std::printf("cold start       not asked for (--cold 0)\n");
    return 0;
  }
  if (!canDrop) {
    std::printf(
        "cold start       NOT MEASURED: cannot drop the page cache (needs root to write "
        "/proc/sys/vm/drop_caches)\n");
    return 0;
  }
  const bench::Spread cb = Ms("the bare window, cold", cold[0]), cm = Ms("korimax-menu, cold", cold[1]);
  std::printf(
      "cold, after dropping the page cache, %d rounds each\n"
      "bare window      median %8.2f ms  (range %.2f-%.2f)\n"
      "korimax-menu     median %8.2f ms  (range %.2f-%.2f)\n"
      "cold ratio       %8.2f  (goal <= 1.10)\n",
      coldRounds, cb.median, cb.min, cb.max, cm.median, cm.min, cm.max, cm.median / cb.median);
  const bench::Spread coldRatios = perRound("the cold per-round ratio", cold[1], cold[0]);
  std::printf("cold per-round   median %.2f  (IQR %.2f-%.2f)\n", coldRatios.median, coldRatios.q1,
              coldRatios.q3);
  if (withImage) {
    const bench::Spread ci = Ms("korimax-menu on the image, cold", cold[2]);
    std::printf(
        "korimax-menu iso median %8.2f ms  (range %.2f-%.2f)\n"
        "cold image / folder %5.2f  (goal <= 1.20)\n",
        ci.median, ci.min, ci.max, ci.median / cm.median);
  }
  return 0;
}
