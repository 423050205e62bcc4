// What extraction and testing share inside the archive library: a reader
// opened on an archive, each entry's header classified, and the messages
// that name an entry.
#pragma once

#include "platform/archive/ArchiveResult.h"
#include "platform/archive/LibArchive.h"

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

struct ArchiveFree {
  void operator()(archive* a) const { Lib().archive_read_free(a); }
};

inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A name as messages show it: at most kShownLength characters, the middle
// of a longer one elided so that its folder and extension stay visible.
inline constexpr qsizetype kShownLength = 48;
QString Shown(const std::string& utf8);

inline QString FileName(const std::filesystem::path& p) {
  return QString::fromStdString(p.filename().string());
}

// The folder components of an entry's name: backslashes separate as on
// Windows; empty and "." components drop out. nullopt when the name is
// absolute, starts with a drive letter or holds "..".
std::optional<std::vector<std::string>> SafeComponents(std::string name);

inline bool IsNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

QString BrokenText(const std::filesystem::path& archivePath, const std::string& name);
// The archive's file could not be read (errno error): a damaged disc.
QString ReadErrorText(const std::filesystem::path& archivePath, int error);

QString NoLibraryText();

QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath, const std::string& name);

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

// A reader of LZH and ZIP whose names are taken as Shift-JIS unless flagged
// UTF-8; null when the file is not one of them. Open it under
// Utf8CharacterType.
std::unique_ptr<archive, ArchiveFree> OpenReader(const std::filesystem::path& archivePath);

// The errno of a read of the archive's file that failed (EIO from a damaged
// disc), 0 when none did. libarchive may take such a failure near the end
// for the archive's end: a reader that reached the end asks here.
int RecordedReadError(archive* a);

// What a failed read of data or of a header means, from libarchive's text:
// the archive ended early, a name did not convert (fatal in LZH), or else
// corrupt data.
EntryProblem ReadFailure(archive* a, int status);

// One entry's header as both extraction and testing see it.
struct EntryInfo {
  std::string name;  // UTF-8 when decodable, else the archive's bytes
  std::optional<EntryProblem> problem;
  std::vector<std::string> parts;  // folder components; set when no problem
  bool folder = false;
  bool encrypted = false;
};

// headerStatus: what archive_read_next_header answered (OK or WARN; a
// warning there means the name did not convert).
EntryInfo Classify(archive_entry* entry, int headerStatus);

}  // namespace korimax::extraction
