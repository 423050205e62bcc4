#include "platform/disc/FileSums.h"

#include "platform/RegularFile.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

#include <zlib.h>

#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <semaphore>
#include <thread>
#include <vector>

namespace korimax {

namespace {

// Bytes read at a time; two blocks are in use, one being summed while the
// next is read.
constexpr qsizetype kBlockBytes = qsizetype{4} << 20;

// One sum on a thread of its own, fed one block at a time.
class SumLane {
 public:
  explicit SumLane(QCryptographicHash::Algorithm algorithm) : hash_(algorithm), thread_([this] { Work(); }) {}
  ~SumLane() {
    Wait();
    block_ = {};
    stop_ = true;
    start_.release();
    thread_.join();
  }
  SumLane(const SumLane&) = delete;
  SumLane& operator=(const SumLane&) = delete;

  // Hands the lane a block; it must stay unchanged until Wait() returns.
  void Feed(QByteArrayView block) {
    Wait();
    block_ = block;
    busy_ = true;
    start_.release();
  }
  void Wait() {
    if (!busy_) return;
    done_.acquire();
    busy_ = false;
  }
  // The sum of everything fed, once the lane is idle.
  QByteArray Result() {
    Wait();
    return hash_.result();
  }

 private:
  void Work() {
    for (;;) {
      start_.acquire();
      if (stop_) return;
      hash_.addData(block_);
      done_.release();
    }
  }

  QCryptographicHash hash_;
  QByteArrayView block_;
  bool busy_ = false;  // the reading thread's own
  bool stop_ = false;  // written before start_ is released
  std::binary_semaphore start_{0};
  std::binary_semaphore done_{0};
  std::thread thread_;
};

Error SumError(const char* text, const std::filesystem::path& path) {
  return Error::Message(QString::fromUtf8(text).arg(QString::fromStdString(path.filename().string())));
}

}  // namespace

Result<FileSums> SumFile(const std::filesystem::path& path) {
  auto file = RegularFile::Open(path, INT64_MAX);
  if (!file)
    return SumError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが普通のファイルではありません: %1"),
                    path);
  ::posix_fadvise(file->Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The blocks outlive the lanes that may still be reading them.
  std::vector<char> blocks[2] = {std::vector<char>(kBlockBytes), std::vector<char>(kBlockBytes)};
  SumLane sha1(QCryptographicHash::Sha1);
  SumLane md5(QCryptographicHash::Md5);
  uLong crc = crc32_z(0, nullptr, 0);
  std::int64_t at = 0;
  // The file is read up to the length it had when opened.
  for (int which = 0; at < file->Size(); which ^= 1) {
    char* block = blocks[which].data();
    const qsizetype want = qsizetype(std::min<std::int64_t>(kBlockBytes, file->Size() - at));
    qsizetype got = 0;
    while (got < want) {
      const qsizetype n = file->ReadAt(at + got, block + got, want - got);
      if (n < 0) return SumError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが読めません: %1"), path);
      if (n == 0) break;
      got += n;
    }
    if (got == 0) break;  // shorter than it was
    const QByteArrayView view(block, got);
    sha1.Feed(view);
    md5.Feed(view);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block), std::size_t(got));
    at += got;
    if (got < want) break;
  }
  FileSums sums;
  sums.size = std::uint64_t(at);
  sums.crc = std::uint32_t(crc);
  const QByteArray sha1Sum = sha1.Result();
  const QByteArray md5Sum = md5.Result();
  std::memcpy(sums.sha1.data(), sha1Sum.constData(), sums.sha1.size());
  std::memcpy(sums.md5.data(), md5Sum.constData(), sums.md5.size());
  sums.hasCrc = sums.hasMd5 = sums.hasSha1 = true;
  return sums;
}

}  // namespace korimax
