// Windows-form paths inside the system, mapped to the Linux tree at this boundary.
//
// Drive X: is $BRELVIN_ROOT/x, Z: is '/'. '\' and '/' both separate components. A component
// that does not exist exactly is found case-insensitively (Windows-1252 folding, first in
// sorted order). Names are Windows-1252 inside and UTF-8 on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace files {

// $BRELVIN_ROOT, else $XDG_DATA_HOME/brelvin, else ~/.local/share/brelvin (no trailing '/').
std::string DriveRoot();

// The Linux path (UTF-8) of a Windows-form path. A relative path is taken from the current
// folder; a path with a drive but no root ("c:foo") from that drive's root.
std::string HostPath(std::string_view windowsPath);
// The Windows form of a Linux path: "C:\..." inside the drive root, "Z:\..." elsewhere.
std::string WindowsPath(std::string_view hostPath);

// The current folder in Windows form; setting it fails when the folder does not exist.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view windowsPath);

bool FileExists(std::string_view windowsPath);    // a file, not a folder
bool FolderExists(std::string_view windowsPath);
bool CreateFolder(std::string_view windowsPath);  // one level; true if it exists afterwards
bool RemoveFile(std::string_view windowsPath);
bool RemoveFolder(std::string_view windowsPath);  // an empty folder
// Gives a file or folder a new name; never replaces what already has the new name.
bool RenameNoReplace(std::string_view fromWindowsPath, std::string_view toWindowsPath);

// DOS wildcard match, case-insensitive: '*' also matches dots, "*.*" matches every name,
// and a trailing ".*" also matches names without an extension ("ab*.*" matches "ab").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// File attributes in the DOS sense.
enum : uint32_t {
  AttrReadOnly = 0x01,
  AttrHidden = 0x02,
  AttrSysFile = 0x04,
  AttrVolumeId = 0x08,
  AttrDirectory = 0x10,
  AttrArchive = 0x20,
  AttrAnyFile = 0x3F,
};

struct TSearchRec {
  std::string Name;  // Windows-1252, no folder
  uint32_t Attr = 0;
  int64_t Size = 0;
  int64_t Time = 0;  // seconds since the epoch
};

// Find first / find next over the folder of `pattern` (its last component is the wildcard).
// Ordinary files always match; hidden (a name starting with '.'), directory and read-only
// entries only when their attribute is asked for, as with the DOS search. "." and ".." are
// reported for directories, as the DOS search does. Results are sorted case-insensitively,
// raw bytes breaking ties. Returns false when nothing (more) matches.
struct SearchHandle {
  std::vector<TSearchRec> entries;
  std::size_t next = 0;
};
bool FindFirst(std::string_view pattern, uint32_t attributes, SearchHandle& handle,
               TSearchRec& found);
bool FindNext(SearchHandle& handle, TSearchRec& found);

// Whole-file reads and writes, byte-exact.
std::optional<std::string> ReadFile(std::string_view windowsPath);
// The same for a Linux path; nothing for a file larger than Largest bytes, also one that
// grows past it while it is read (which is read no further).
std::optional<std::string> ReadHostFile(const std::string& hostPath,
                                        std::size_t largest = SIZE_MAX);
// A regular file read piece by piece, each piece handed to Piece until it gives false or the
// file ends; false (with errno set) when it is no regular file or cannot be read.
bool ReadFilePieces(std::string_view windowsPath,
                    const std::function<bool(std::string_view)>& piece);
// The one rule by which the system splits the text files it reads into lines (game files,
// scripts and program files, settings, the registry, data files): a line ends at LF, CR LF or
// a lone CR, and a last line without an end counts. Text is handed over piece by piece, and of
// each line the first Keep bytes are kept. With a CutMark, a line cut short ends with it when
// the part cut off held it (a cut section header keeps its ']'); with KeepEnds, each line keeps
// the end it had, so that a text can be written back byte for byte.
class TLineSplitter {
 public:
  explicit TLineSplitter(std::size_t keep, char cutMark = '\0', bool keepEnds = false)
      : keep_(keep), cutMark_(cutMark), keepEnds_(keepEnds) {}
  // The lines that Piece ends are appended to Lines; a line ended by a CR only once the next
  // byte (or the end) tells whether an LF belongs to its end.
  void Take(std::string_view piece, std::vector<std::string>& lines);
  // The last line, when it has no end or ended in CR.
  void Finish(std::vector<std::string>& lines);
  // The bytes kept of the line begun and not yet ended.
  std::size_t Pending() const { return current_.size(); }

 private:
  void Append(std::string_view part);
  void EndLine(std::vector<std::string>& lines, std::string_view end);

  std::size_t keep_;
  char cutMark_;
  bool keepEnds_;
  std::string current_;
  bool open_ = false;     // a line has begun
  bool afterCr_ = false;  // the line was ended by a CR: an LF next is part of its end
  bool markCut_ = false;  // the cut mark was in the part of the line cut off
};
// A regular file read line by line, a piece at a time, without holding it whole (lines as
// TLineSplitter makes them). Opening never blocks (a FIFO or a folder is refused, with errno
// set).
class TLineReader {
 public:
  TLineReader(std::string_view windowsPath, std::size_t keep);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  // The next line; false at the end of the file or at a read fault.
  bool Next(std::string& line);
  bool Failed() const { return failed_; }

 private:
  int fd_ = -1;
  TLineSplitter splitter_;
  std::string buffer_;
  std::vector<std::string> ready_;
  std::size_t taken_ = 0;  // of ready_
  bool ended_ = false, failed_ = false;
};
// A whole text split into lines by TLineSplitter's rule, without their ends; with them.
std::vector<std::string> SplitLines(std::string_view content);
std::vector<std::string> SplitLinesWithEnds(std::string_view content);
std::optional<std::vector<std::string>> ReadTextLines(std::string_view windowsPath);
// Lines joined with CR LF after each.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// A text file read line by line within bounds: its size in bytes, the bytes of one line (its
// end left out) and the number of lines. The reading stops at the first bound passed, so that
// no more than the bounds allow is ever held; a file larger than maxBytes is refused unread.
struct TLineBounds {
  std::size_t MaxBytes, MaxLineBytes, MaxLines;
};
enum class TLinesResult { Read, Missing, Unreadable, TooLarge, LineTooLong, TooManyLines };
struct TBoundedLines {
  TLinesResult Result = TLinesResult::Read;
  std::vector<std::string> Lines;  // as SplitLines gives them; those read so far on a refusal
  std::string Why;                 // the cause of a refusal, UTF-8
};
// Only a regular file is read; a missing file (or folder on its path) is Missing, a folder,
// a device, a pipe or a read error Unreadable.
TBoundedLines ReadTextLinesWithin(std::string_view windowsPath, const TLineBounds& bounds);
// The same bounds, for a caller that keeps the file's bytes as they are: Text is the whole file
// when it was read, empty on a refusal.
struct TBoundedText {
  TLinesResult Result = TLinesResult::Read;
  std::string Text;
  std::string Why;
  bool operator==(const TBoundedText&) const = default;
};
TBoundedText ReadTextWithin(std::string_view windowsPath, const TLineBounds& bounds);
// The bounds of a script or program file, which the author writes and the player reads whole:
// a line holds what a line read from a channel holds, the file ten times 5000 lines of a full
// screen's width. Other files of the author's held whole (the registry) keep to them too.
inline constexpr TLineBounds kScriptFileBounds{std::size_t{4} << 20, 65536, 5000};

// Writes through a temporary file in the same folder and a rename, so that a failure leaves
// the old file whole. False on any failure (nothing changed then). Only a regular file is
// written over (a name that leads to a device, a folder or a pipe is refused, with a diag
// line), or a new one made. Temporary files that earlier writers left in the folder when they
// were killed are removed first.
bool SafeReplace(std::string_view windowsPath, std::string_view content);
// The same in pieces, for a text too large to build whole: Begin, Write as often as needed,
// then Finish, which renames only when every piece was written (false otherwise, and the
// temporary file is gone). Finish must follow a successful Begin.
struct TSafeReplace {
  std::string Target, Temp;  // Linux paths
  int Fd = -1;
  int LockFd = -1;  // holds the lock that marks Temp as a live writer's, until Finish
  bool Ok = true;
};
bool BeginSafeReplace(std::string_view windowsPath, TSafeReplace& replace);
bool WriteSafeReplace(TSafeReplace& replace, std::string_view content);
bool FinishSafeReplace(TSafeReplace& replace);

// What tells one state of a file from another: which file it is, its size and the time of its
// last change.
struct TFileStamp {
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
};
// The stamp of a file as stat or fstat gave it.
TFileStamp StampOf(const struct stat& st);
// The stamp of what a name leads to (links followed); nothing when there is nothing.
std::optional<TFileStamp> FileStamp(std::string_view windowsPath);
// The stamp that the file being written will have under its name, once Finish has renamed it:
// taken after the last piece was written.
std::optional<TFileStamp> SafeReplaceStamp(const TSafeReplace& replace);
// True when both paths name one existing file (the same inode, links included).
bool SameFile(std::string_view aWindowsPath, std::string_view bWindowsPath);
// Copies a file through a safe replace, and tells why when it did not: NoSource, the source is
// not a file that can be opened; SameFile, both name one file (refused); NoTarget, the target
// cannot be created (its folder is missing, it is a folder, or it exists with failIfExists);
// ReadError and WriteError, the copy broke off; Stopped, KeepGoing asked it to stop (the old
// target stays whole each time). The file is copied a piece at a time, and KeepGoing, when
// given, is asked after each piece whether to go on, so that a copy of any size holds no more
// than a piece and the caller can look at its messages meanwhile.
enum class TCopyResult { Copied, NoSource, SameFile, NoTarget, ReadError, WriteError, Stopped };
TCopyResult CopyFile(std::string_view fromWindowsPath, std::string_view toWindowsPath,
                     bool failIfExists, const std::function<bool()>& keepGoing = {});
// Opens a file as a stream without ever blocking: for reading, a regular file or a character
// device with data at hand; for appending, a regular file (created when missing, never
// truncated) or a character device. A folder, a FIFO or anything else is refused. A character
// device stays non-blocking. nullptr on failure, with errno telling why.
std::FILE* OpenChannelStream(std::string_view windowsPath, bool append);
// A new empty temporary file (mkstemp); its Linux path, or empty on failure.
std::string MakeTempFile(std::string_view prefix);

// Test hook: pretend that writes fail (a full disk), without touching the file system.
void SimulateWriteFailure(bool on);
void ResetFilesForTests();

}  // namespace files
