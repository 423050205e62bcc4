// Copies onto the user's disk: only a regular file is copied (a FIFO or a
// device named like a file is refused at once), and a copy that fails
// midway leaves neither its temporary file nor a change to the copy before.
#include "platform/FileCopy.h"
#include "tests/support/SpecialFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class tst_FileCopy : public QObject {
  Q_OBJECT

 private slots:
  void onlyARegularFileIsCopied_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a device") << "/dev/null";
    QTest::newRow("a folder") << "folder";
  }
  void onlyARegularFileIsCopied() {
    QFETCH(QString, source);
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    fs::path from = source.startsWith('/') ? fs::path(source.toStdString()) : root / source.toStdString();
    if (source == QLatin1String("fifo")) QVERIFY(test::MakeFifo(from));
    if (source == QLatin1String("folder")) fs::create_directories(from);
    std::error_code error;
    bool copied = true;
    QVERIFY2(
        test::ReturnsWithoutBlocking(from, [&] { copied = CopyFileAsUser(from, root / "to.bin", error); }),
        "the copy waited on the source");
    QVERIFY(!copied);
    QVERIFY(error);
    QCOMPARE(std::distance(fs::directory_iterator(root), fs::directory_iterator()),
             std::ptrdiff_t(source.startsWith('/') ? 0 : 1));  // nothing but the source
  }

  // A write that fails (here past the file-size limit) leaves the earlier
  // copy as it was and no temporary file beside it.
  void aFailedCopyLeavesNothingBehind() {
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    std::ofstream(root / "big.bin", std::ios::binary) << std::string(256 << 10, 'n');
    std::ofstream(root / "copy.bin", std::ios::binary) << "earlier";
    const auto saved = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limit{64 << 10, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::error_code error;
    const bool copied = CopyFileAsUser(root / "big.bin", root / "copy.bin", error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, saved);
    QVERIFY(!copied);
    QCOMPARE(error.value(), EFBIG);
    QCOMPARE(Read(root / "copy.bin"), std::string("earlier"));
    QStringList names;
    for (const auto& e : fs::directory_iterator(root))
      names << QString::fromStdString(e.path().filename().string());
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("big.bin"), QStringLiteral("copy.bin")}));
  }
};

QTEST_GUILESS_MAIN(tst_FileCopy)
#include "tst_FileCopy.moc"
