// What extraction and testing share inside the archive library: a reader
// opened on an archive, each entry's header classified, and the messages
// that name an entry.
#pragma once

#include "platform/archive/ArchiveResult.h"
#include "platform/archive/EntryReader.h"

#include <QString>
#include <QStringList>

#include <locale.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korimax::extraction {

// libarchive converts names to the character type of the calling thread, so
// the extraction runs under a UTF-8 one whatever the process has set.
class Utf8CharacterType {
 public:
  Utf8CharacterType() {
    own_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (own_ != static_cast<locale_t>(nullptr)) previous_ = ::uselocale(own_);
  }
  ~Utf8CharacterType() {
    if (own_ != static_cast<locale_t>(nullptr)) {
      ::uselocale(previous_);
      ::freelocale(own_);
    }
  }
  Utf8CharacterType(const Utf8CharacterType&) = delete;
  Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

 private:
  locale_t own_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A name as messages show it: control characters escaped (\x1B), an empty
// name said to be empty, at most kShownLength characters, the middle of a
// longer one elided so that its folder and extension stay visible.
inline constexpr qsizetype kShownLength = 48;
QString Shown(const std::string& utf8);

inline QString FileName(const std::filesystem::path& p) {
  return QString::fromStdString(p.filename().string());
}

// The folder components of an entry's name: backslashes separate as on
// Windows; empty and "." components drop out, so a name from the root
// ("/x", "\\x") lands below the destination as lhasa and bsdtar put it.
// nullopt when the name starts with a drive letter or holds "..".
std::optional<std::vector<std::string>> SafeComponents(std::string name);

inline bool IsNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

QString BrokenText(const std::filesystem::path& archivePath, const std::string& name);

QString NoLibraryText();

// detail: the method of an UnsupportedMethod, the defect of an IndexDefect.
QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath, const std::string& name,
                    const QString& detail = {});

// A write that failed for the whole destination (not for one name).
QString WriteText(int error, const std::string& name);

QString CancelText(const std::string& name);

// A name that could not be made in the destination.
QString CreateText(int error, const std::string& name);

// Failures that no other name would escape: stop rather than skip.
inline bool FailsForAll(int error) {
  return IsNoSpace(error) || error == EROFS || error == EIO || error == EFBIG;
}

// The result's line when entries were skipped: the first reason, then how
// many were skipped and the first few names.
inline constexpr int kNamesInMessage = 3;
QString SkippedText(const QString& first, const QStringList& names, int count);

// One entry's header as both extraction and testing see it.
struct EntryInfo {
  std::string name;  // UTF-8 when decodable, else the archive's bytes
  std::optional<EntryProblem> problem;
  std::vector<std::string> parts;  // folder components; set when no problem
  bool folder = false;
  bool encrypted = false;
  // The header disagrees with the archive's index: the entry is unpacked
  // when its data passes its check, and the defect reported.
  bool disagree = false;
  std::optional<std::int64_t> size;
  std::optional<timespec> mtime;
};

EntryInfo Classify(const EntryHeader& header);

}  // namespace korimax::extraction
