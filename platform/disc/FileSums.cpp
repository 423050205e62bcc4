#include "platform/disc/FileSums.h"

#include "platform/RegularFile.h"

#include <QString>

#include <openssl/evp.h>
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

// One sum on a thread of its own, fed one block at a time. OpenSSL's MD5
// and SHA-1 (with the SHA extensions where the processor has them) are the
// fastest at hand; MD5, the slowest of the three sums, sets the pace.
class SumLane {
 public:
  explicit SumLane(const EVP_MD* digest)
      : context_(EVP_MD_CTX_new()),
        ok_(context_ && EVP_DigestInit_ex(context_, digest, nullptr) == 1),
        thread_([this] { Work(); }) {}
  ~SumLane() {
    Wait();
    stop_ = true;
    start_.release();
    thread_.join();
    EVP_MD_CTX_free(context_);
  }
  SumLane(const SumLane&) = delete;
  SumLane& operator=(const SumLane&) = delete;

  // Hands the lane a block; it must stay unchanged until Wait() returns.
  void Feed(const char* block, std::size_t size) {
    Wait();
    block_ = block;
    size_ = size;
    busy_ = true;
    start_.release();
  }
  void Wait() {
    if (!busy_) return;
    done_.acquire();
    busy_ = false;
  }
  // The sum of everything fed, into `to`, once the lane is idle; false when
  // it could not be made.
  bool Result(unsigned char* to, unsigned int size) {
    Wait();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(context_, digest, &length) != 1 || length != size) return false;
    std::memcpy(to, digest, size);
    return true;
  }

 private:
  void Work() {
    for (;;) {
      start_.acquire();
      if (stop_) return;
      if (ok_ && EVP_DigestUpdate(context_, block_, size_) != 1) ok_ = false;
      done_.release();
    }
  }

  EVP_MD_CTX* context_;
  bool ok_;  // the lane's while it works, the reading thread's when idle
  const char* block_ = nullptr;
  std::size_t size_ = 0;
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

Result<FileSums> SumFile(const std::filesystem::path& path, const std::atomic<bool>* stop) {
  auto file = RegularFile::Open(path, INT64_MAX);
  if (!file)
    return SumError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが普通のファイルではありません: %1"),
                    path);
  ::posix_fadvise(file->Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The blocks outlive the lanes that may still be reading them.
  std::vector<char> blocks[2] = {std::vector<char>(kBlockBytes), std::vector<char>(kBlockBytes)};
  SumLane sha1(EVP_sha1());
  SumLane md5(EVP_md5());
  uLong crc = crc32_z(0, nullptr, 0);
  std::int64_t at = 0;
  // The file is read up to the length it had when opened.
  for (int which = 0; at < file->Size(); which ^= 1) {
    if (stop && *stop) return Error::Message(QString());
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
    sha1.Feed(block, std::size_t(got));
    md5.Feed(block, std::size_t(got));
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block), std::size_t(got));
    at += got;
    if (got < want) break;
  }
  FileSums sums;
  sums.size = std::uint64_t(at);
  sums.crc = std::uint32_t(crc);
  if (!sha1.Result(sums.sha1.data(), sums.sha1.size()) || !md5.Result(sums.md5.data(), sums.md5.size()))
    return SumError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが読めません: %1"), path);
  sums.hasCrc = sums.hasMd5 = sums.hasSha1 = true;
  return sums;
}

}  // namespace korimax
