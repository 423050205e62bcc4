// What the archive tests share: the extraction with the workers the run asks
// for, the fixtures' folder, and whole files read and written.
#pragma once

#include "platform/archive/Archive.h"
#include "tests/support/TestData.h"

#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korimax::test::archive {

// The workers every extraction here uses: KORIMAX_TEST_ARCHIVE_WORKERS and
// KORIMAX_TEST_ARCHIVE_WRITERS, so that a suite runs once with the default,
// once with several readers in parallel and once with one reader and
// several writers on every fixture, however small.
inline int Workers() { return qEnvironmentVariableIntValue("KORIMAX_TEST_ARCHIVE_WORKERS"); }
inline int Writers() { return qEnvironmentVariableIntValue("KORIMAX_TEST_ARCHIVE_WRITERS"); }

inline ExtractResult Unpack(const std::filesystem::path& archive, const std::filesystem::path& destination,
                            ExtractOptions options = {}) {
  if (options.workers == 0 && options.writers == 0) {
    options.workers = Workers();
    options.writers = Writers();
  }
  return ExtractArchive(archive, destination, options);
}

inline std::filesystem::path DataDir() { return TestDataPath() / "archive"; }

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& data) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

}  // namespace korimax::test::archive
