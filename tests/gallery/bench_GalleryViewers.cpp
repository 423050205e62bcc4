// Benchmark (not a test): what the viewers cost against decoding the same
// JPEG files with libjpeg-turbo alone, in the same run.
//   1. One step of the wallpaper viewer onto a 1024 x 768 JPEG wallpaper,
//      until the window has painted: the load, the clipboard (on X11 the
//      picture is offered once the window has repainted, after the step, as
//      the program's event loop does it), the placing and the paint.
//   2. One index page of twelve 160 x 120 thumbnails, until painted. The
//      page decodes them side by side on the thread pool; the decode it is
//      measured against takes them one after another, on one thread.
// The wallpaper is the sample disc's; the thumbnails are made for the run
// from the sample disc's photos, at 160 x 120 (the disc's own are smaller).
// The clipboard is the real host's. Offscreen unless QT_QPA_PLATFORM says
// otherwise; prints milliseconds per operation (median of the rounds, with
// the interquartile range and the extremes) and the ratios. It runs in a
// private runtime folder, so no running copy of the program can end it, and
// fails (non-zero, a message) when the program would end or nothing was
// measured.
//
//   bench_GalleryViewers [rounds]
#include "forms/FormRegistry.h"
#include "gallery/GalleryForms.h"
#include "gallery/GalleryIndex.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL1.h"
#include "menu/frmMAIN.h"
#include "platform/qt/QtDesktop.h"
#include "services/DiscServices.h"
#include "services/ProgramState.h"
#include "tests/support/BenchSession.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;
using namespace korimax;

namespace {

const fs::path kSampleDisc = KORIMAX_SAMPLE_DISC;
constexpr char kBench[] = "bench_GalleryViewers";

// The real desktop, except that ending the program ends the benchmark as a
// failure: a viewer that quits has measured nothing.
class BenchDesktop : public QtDesktop {
 public:
  [[noreturn]] void EndProgram(int exitCode) override {
    bench::Fail(kBench,
                "the program ended with status " + std::to_string(exitCode) + " before it was measured");
  }
};

// Reads the file and decodes it to 32-bit pixels, as the picture loader
// gives them; returns a checksum so that nothing is optimised away.
unsigned DecodeWithLibjpeg(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path.c_str());
  const QByteArray bytes = file.readAll();
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t(info.output_width) * 4;
  const std::size_t size = stride * info.output_height;
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.get() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels[size / 2];
}

void PrintSpread(const char* what, const std::vector<double>& values) {
  const bench::Spread s = bench::Summarise(kBench, what, values);
  std::printf("  %-44s median %8.3f ms  IQR %.3f-%.3f  range %.3f-%.3f\n", what, s.median, s.q1, s.q3, s.min,
              s.max);
}

template <typename F>
double TimeMs(F&& f) {
  QElapsedTimer timer;
  timer.start();
  f();
  return timer.nsecsElapsed() / 1e6;
}

void Copy(test::RecordingHost& rec, const QString& relative) {
  QString rel = relative;
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const fs::path from = kSampleDisc / rel.toStdString();
  const fs::path to = rec.discFolder() / rel.toStdString();
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A 160 x 120 thumbnail of one of the sample disc's photos, written to the
// scratch disc as the disc's thumbnails are: scaled, JPEG quality 85.
fs::path WriteThumbnail(test::RecordingHost& rec, const QString& prefix, int number) {
  QString photo = PhotoPath(prefix, number);
  photo.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QImage image(QString::fromStdString((kSampleDisc / photo.toStdString()).string()));
  if (image.isNull()) qFatal("cannot read %s", qPrintable(photo));
  QString thumbnail = ThumbnailPath(prefix, number);
  thumbnail.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const fs::path to = rec.discFolder() / thumbnail.toStdString();
  fs::create_directories(to.parent_path());
  if (!image.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
           .save(QString::fromStdString(to.string()), "JPEG", 85))
    qFatal("cannot write %s", to.c_str());
  return to;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::PrivateRuntimeFolder runtime(kBench);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 200;
  if (!fs::exists(kSampleDisc / "WALL")) qFatal("no sample disc at %s", kSampleDisc.c_str());

  test::RecordingHost rec;
  for (const char* menu :
       {"MENU\\TOP.bmp", "MENU\\wallmenu.bmp", "MENU\\IDOLmenu.bmp", "MENU\\WALLBASE.BMP", "MENU\\orgBG.bmp"})
    Copy(rec, QString::fromLatin1(menu));
  // A collection of the one 1024 x 768 wallpaper, so every step loads it.
  const QString wallpaper = QStringLiteral("WALL\\WALL2\\yakei_1024.jpg");
  Copy(rec, wallpaper);
  rec.WriteDiscText(WallpaperIndexPath(2), QStringLiteral("1\r\nyakei_1024.jpg:港の夜景"));
  // A set of twelve photos: one index page.
  rec.WriteDiscText(kPhotoIndexPath, QStringLiteral("S02_,12,2\r\n"));
  std::vector<fs::path> thumbnails;
  for (int i = 1; i <= 12; ++i) thumbnails.push_back(WriteThumbnail(rec, QStringLiteral("S02_"), i));
  const fs::path wallpaperFile = kSampleDisc / "WALL/WALL2/yakei_1024.jpg";

  BenchDesktop desktop;
  Host host{rec.files, rec.shell, desktop, rec.clock, rec.pictures, rec.unlha};
  ProgramState state;
  FormRegistry forms(host, state);
  forms.Register(FormKind::Main, [](Context& c) -> Form* { return new frmMAIN(c); });
  RegisterGalleryForms(forms);

  state.MenuSelection = 2;
  auto& wall = static_cast<frmWALL1&>(forms.Get(FormKind::WallpaperViewer));
  wall.ShowForm();
  state.MenuSelection = 1;
  auto& idol = static_cast<frmIDOL_ALL&>(forms.Get(FormKind::PhotoViewer));
  idol.ShowForm();
  // Side by side, so that on a desktop neither window hides the other and
  // both paint every round.
  wall.move(0, 0);
  idol.move(wall.frameGeometry().width() + 8, 0);
  for (int i = 0; i < 10; ++i) app.processEvents();
  if (wall.imgPICT->Picture().size() != QSize(1024, 768)) bench::Fail(kBench, "the wallpaper did not load");

  unsigned sink = 0;
  std::vector<double> wallMs, wallJpegMs, pageMs, pageJpegMs, loadMs, pageClickMs, paintMs, wallLoadMs,
      wallPaintMs, wallClickMs, clipboardMs;
  // Warm-up, then rounds that interleave the four measurements.
  for (int round = -5; round < rounds; ++round) {
    const double w = TimeMs([&] {
      wall.imgBUTTON_Click(1);
      wall.repaint();
    });
    QCoreApplication::sendPostedEvents();  // what follows the repaint: the clipboard's offer on X11
    const double wj = TimeMs([&] { sink += DecodeWithLibjpeg(wallpaperFile); });
    const double p = TimeMs([&] {
      idol.imgBUTTON_Click(1);
      idol.repaint();
    });
    const double pj = TimeMs([&] {
      for (const fs::path& t : thumbnails) sink += DecodeWithLibjpeg(t);
    });
    const double l = TimeMs([&] {
      for (int i = 1; i <= 12; ++i)
        sink += rec.pictures.Load(AppFilePath(rec.host(), ThumbnailPath(QStringLiteral("S02_"), i)))->width();
    });
    const double pc = TimeMs([&] { idol.imgBUTTON_Click(1); });
    const double pp = TimeMs([&] { idol.repaint(); });
    const double wl = TimeMs([&] { sink += rec.pictures.Load(AppFilePath(rec.host(), wallpaper))->width(); });
    const double wc = TimeMs([&] { wall.imgBUTTON_Click(1); });
    const double wp = TimeMs([&] { wall.repaint(); });
    const double cb = TimeMs([&] {
      desktop.ClearClipboard();
      desktop.SetClipboardImage(wall.imgPICT->Picture());
      QCoreApplication::sendPostedEvents();
    });
    if (round < 0) continue;
    loadMs.push_back(l);
    paintMs.push_back(pp);
    pageClickMs.push_back(pc);
    wallLoadMs.push_back(wl);
    wallPaintMs.push_back(wp);
    wallClickMs.push_back(wc);
    clipboardMs.push_back(cb);
    wallMs.push_back(w);
    wallJpegMs.push_back(wj);
    pageMs.push_back(p);
    pageJpegMs.push_back(pj);
  }
  // What the window painted into its backing store is the wallpaper.
  {
    auto* store = dynamic_cast<QImage*>(wall.backingStore()->paintDevice());
    const QPoint at(320, 200);
    const QPoint in = at - wall.imgPICT->pos();
    if (!store || store->pixel(at) != wall.imgPICT->Picture().pixel(in))
      bench::Fail(kBench, "the window did not paint the wallpaper");
    std::printf("backing store format %d, wallpaper format %d, thumbnail format %d\n", int(store->format()),
                int(wall.imgPICT->Picture().format()), int(idol.imgPICT[0]->Picture().format()));
  }
  int shown = 0;
  for (PictureBox* thumb : idol.imgPICT)
    shown += thumb->isVisible() && thumb->Picture().size() == QSize(160, 120) ? 1 : 0;
  if (shown != 12)
    bench::Fail(kBench, "the index page shows " + std::to_string(shown) + " thumbnails of 160 x 120, not 12");
  // And what the index page painted is its thumbnails.
  {
    auto* store = dynamic_cast<QImage*>(idol.backingStore()->paintDevice());
    PictureBox* thumb = idol.imgPICT[5];
    const QPoint in(80, 60);
    const QPoint at = thumb->mapTo(&idol, in) * store->devicePixelRatio();
    if (!store || store->pixel(at) != thumb->Picture().pixel(in))
      bench::Fail(kBench, "the window did not paint the index page");
  }

  const double w = bench::Median(kBench, "the wallpaper step", wallMs);
  const double wj = bench::Median(kBench, "the wallpaper's decode", wallJpegMs);
  const double p = bench::Median(kBench, "the index page", pageMs);
  const double pj = bench::Median(kBench, "the index page's decode", pageJpegMs);
  std::vector<double> wallRatio, pageRatio;  // per round, for the ratios' own spread
  for (std::size_t i = 0; i < wallMs.size(); ++i) {
    wallRatio.push_back(wallMs[i] / wallJpegMs[i]);
    pageRatio.push_back(pageMs[i] / pageJpegMs[i]);
  }
  const bench::Spread wr = bench::Summarise(kBench, "wallpaper ratio", wallRatio);
  const bench::Spread pr = bench::Summarise(kBench, "page ratio", pageRatio);
  std::printf("platform %s, rounds %d\n", qPrintable(QGuiApplication::platformName()), rounds);
  std::printf(
      "wallpaper step 1024x768, painted: ratio %.3f to libjpeg-turbo (goal <= 1.15: %s); per-round ratio IQR "
      "%.3f-%.3f\n",
      w / wj, w / wj <= 1.15 ? "met" : "MISSED", wr.q1, wr.q3);
  PrintSpread("the step, painted", wallMs);
  PrintSpread("libjpeg-turbo decode alone", wallJpegMs);
  PrintSpread("the load through the host", wallLoadMs);
  PrintSpread("the step without its paint", wallClickMs);
  PrintSpread(QGuiApplication::platformName() == QLatin1String("xcb")
                  ? "  the clipboard switch, after the paint"
                  : "  of which the clipboard switch",
              clipboardMs);
  PrintSpread("its paint", wallPaintMs);
  std::printf(
      "index page of 12 thumbnails, painted: ratio %.3f to libjpeg-turbo (goal <= 1.5: %s); per-round ratio "
      "IQR %.3f-%.3f\n",
      p / pj, p / pj <= 1.5 ? "met" : "MISSED", pr.q1, pr.q3);
  PrintSpread("the page, painted", pageMs);
  PrintSpread("libjpeg-turbo decode alone (12)", pageJpegMs);
  PrintSpread("the twelve loads through the host", loadMs);
  PrintSpread("the page without its paint", pageClickMs);
  PrintSpread("its paint", paintMs);
  std::printf("(checksum %u)\n", sink);
  return 0;
}
