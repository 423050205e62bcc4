// The archive library the installer calls (Unlha32.DLL's four calls), carried
// out by the built-in extraction: "E" unpacks an archive into a folder.
#pragma once

#include "platform/Host.h"

#include <atomic>

namespace korimax {

class BuiltInArchiveLibrary : public ArchiveLibrary {
 public:
  // Windows paths of command lines are mapped to host paths through files.
  explicit BuiltInArchiveLibrary(FileSystem& files);

  bool Available() const override { return true; }
  int UnlhaGetRunning() override { return running_.load(); }
  void UnlhaSetCursorMode(int mode) override { cursorMode_ = mode; }
  void UnlhaSetBackGroundMode(int mode) override { backGroundMode_ = mode; }
  // E [-switches] "archive" "destination\": 0 when every file was unpacked;
  // otherwise non-zero and one line in *output saying what went wrong.
  int Unlha(const QString& commandLine, QString* output) override;

  int CursorMode() const { return cursorMode_; }
  int BackGroundMode() const { return backGroundMode_; }

 private:
  FileSystem& files_;
  std::atomic<int> running_{0};
  int cursorMode_ = 0;
  int backGroundMode_ = 0;
};

}  // namespace korimax
