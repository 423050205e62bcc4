// The folder of the tests' fixtures (tests/data), compiled in so that a test
// executable finds them when run alone.
#pragma once

#include <QString>

#include <filesystem>

namespace korimax::test {

inline QString TestDataDir() { return QStringLiteral(KORIMAX_TEST_DATA_DIR); }
inline std::filesystem::path TestDataPath() { return std::filesystem::path(KORIMAX_TEST_DATA_DIR); }

}  // namespace korimax::test
