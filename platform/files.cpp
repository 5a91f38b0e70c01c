#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/testmode.h"
#include "platform/text.h"

namespace files {

namespace {

struct TState {
  bool FailWrites = false;  // SimulateWriteFailure: every safe replace and rename fails
  std::string LastCwd;      // the current folder as last found
};

TState gState;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool HostExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool HostIsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostIsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Case-insensitive and raw-byte ordering of Windows-1252 names.
bool NameLess(const std::string& a, const std::string& b) {
  std::string ua = text::UpperCp1252(a), ub = text::UpperCp1252(b);
  if (ua != ub) return ua < ub;
  return a < b;
}

// Names of a folder on disk (UTF-8), without "." and "..", unsorted.
std::vector<std::string> ListHostDir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

// Appends one Windows-1252 component to a Linux folder path, finding it without case.
std::string JoinComponent(const std::string& dir, const std::string& component) {
  std::string utf8 = text::Cp1252ToUtf8(component);
  std::string exact = dir + "/" + utf8;
  if (component == "." || component == ".." || HostExists(exact)) return exact;
  std::vector<std::string> matches;
  for (const auto& name : ListHostDir(dir))
    if (text::EqualNoCase(text::Utf8ToCp1252(name), component)) matches.push_back(name);
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end(), [](const std::string& a, const std::string& b) {
    return NameLess(text::Utf8ToCp1252(a), text::Utf8ToCp1252(b));
  });
  return dir + "/" + matches.front();
}

// Removes "." and ".." from a Linux absolute path without touching the disk.
std::string Normalise(const std::string& p) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : p) {
    if (c == '/') flush();
    else cur += c;
  }
  flush();
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// A current folder removed meanwhile has no name left: the one it had stands for it, so that
// its paths fail as they would there instead of landing at the Linux root.
std::string HostCwd() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf)) return gState.LastCwd = buf;
  return gState.LastCwd.empty() ? "/" : gState.LastCwd;
}

// The Linux root of a drive letter.
std::string DriveHostRoot(char letter) {
  unsigned char up = text::UpperAsciiChar(static_cast<unsigned char>(letter));
  if (up == 'Z') return "";
  return DriveRoot() + "/" + static_cast<char>(text::LowerCp1252Char(up));
}

// The drive the current folder lies on: a letter of the drive root, or 'Z'.
char CurrentDrive() { return WindowsPath(HostCwd())[0]; }

bool WriteAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DriveRoot() {
  if (const char* r = std::getenv("BRELVIN_ROOT"); r && *r) {
    std::string s = r;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/brelvin";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/brelvin";
}

std::string HostPath(std::string_view windowsPath) {
  std::string base;
  std::string_view rest = windowsPath;
  bool hasDrive = rest.size() >= 2 && rest[1] == ':' &&
                  ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z'));
  char drive = CurrentDrive();
  if (hasDrive) {
    char letter = rest[0];
    rest.remove_prefix(2);
    bool sameDrive = text::UpperAsciiChar(static_cast<unsigned char>(letter)) ==
                     static_cast<unsigned char>(drive);
    base = (!rest.empty() && IsSeparator(rest[0])) || !sameDrive ? DriveHostRoot(letter)
                                                                  : HostCwd();
    drive = letter;
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    base = DriveHostRoot(drive);
  } else {
    base = HostCwd();
  }
  // ".." at a drive's root stays at that root: a path never leaves its drive by climbing.
  const std::string root = DriveHostRoot(drive);
  std::string path = base == "/" ? "" : base;
  for (const auto& component : SplitComponents(rest)) {
    if (component == ".") continue;
    if (component == "..") {
      if (path.size() > root.size()) path = Normalise(path + "/..");
      if (path == "/") path.clear();
      continue;
    }
    path = JoinComponent(path, component);
  }
  return path.empty() ? "/" : path;
}

std::string WindowsPath(std::string_view hostPath) {
  std::string p = Normalise(std::string(hostPath));
  std::string root = DriveRoot();
  std::string drive = "Z:";
  if (p.size() > root.size() + 1 && p.compare(0, root.size() + 1, root + "/") == 0) {
    char letter = p[root.size() + 1];
    if (letter >= 'a' && letter <= 'y' && (p.size() == root.size() + 2 || p[root.size() + 2] == '/')) {
      drive = std::string(1, static_cast<char>(letter - 32)) + ":";
      p = p.substr(root.size() + 2);
    }
  }
  std::string out = drive;
  for (char c : text::Utf8ToCp1252(p)) out += c == '/' ? '\\' : c;
  if (out.size() == 2) out += '\\';
  return out;
}

std::string CurrentFolder() { return WindowsPath(HostCwd()); }

bool SetCurrentFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  if (!HostIsDir(p) || ::chdir(p.c_str()) != 0) return false;
  HostCwd();  // its name, for when it is removed
  return true;
}

bool FileExists(std::string_view windowsPath) { return HostIsFile(HostPath(windowsPath)); }
bool FolderExists(std::string_view windowsPath) { return HostIsDir(HostPath(windowsPath)); }

bool CreateFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  if (HostIsDir(p)) return true;
  return ::mkdir(p.c_str(), 0777) == 0;
}

bool RemoveFile(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  return HostIsFile(p) && ::unlink(p.c_str()) == 0;
}

bool RemoveFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  return HostIsDir(p) && ::rmdir(p.c_str()) == 0;
}

bool RenameNoReplace(std::string_view fromWindowsPath, std::string_view toWindowsPath) {
  std::string from = HostPath(fromWindowsPath), to = HostPath(toWindowsPath);
  if (gState.FailWrites) return false;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

namespace {

// '*' matches any run of characters, '?' any one; letters match without case. A star that
// turns out to match too little takes one more character and the rest is tried again from
// there: no recursion, and at most the name's length tries for each star.
bool PlainWildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' ||
                text::UpperCp1252Char(static_cast<unsigned char>(pattern[p])) ==
                    text::UpperCp1252Char(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "x.*" also matches "x": the dot before a final "*" is optional, as in DOS, and so is each
  // of several ".*" at the end. Whatever "x.*.*" matches, "x.*" matches too: the pattern is
  // tried without all of them and with one.
  std::string_view core = pattern;
  while (core.ends_with(".*")) core.remove_suffix(2);
  if (core.size() == pattern.size()) return PlainWildcardMatch(pattern, name);
  return PlainWildcardMatch(core, name) ||
         PlainWildcardMatch(pattern.substr(0, core.size() + 2), name);
}

bool FindFirst(std::string_view pattern, uint32_t attributes, SearchHandle& handle,
               TSearchRec& found) {
  handle = SearchHandle{};
  std::size_t cut = pattern.find_last_of("\\/");
  std::string folder, mask;
  if (cut == std::string_view::npos) {
    bool drive = pattern.size() >= 2 && pattern[1] == ':';
    folder = drive ? std::string(pattern.substr(0, 2)) : ".";
    mask = std::string(pattern.substr(drive ? 2 : 0));
  } else {
    folder = std::string(pattern.substr(0, cut + 1));
    mask = std::string(pattern.substr(cut + 1));
  }
  std::string dir = HostPath(folder);
  if (!HostIsDir(dir)) return false;
  std::vector<std::string> names = ListHostDir(dir);
  if (dir != "/") {
    names.push_back(".");
    names.push_back("..");
  }
  for (const auto& utf8 : names) {
    std::string full = (dir == "/" ? "" : dir) + "/" + utf8;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    TSearchRec rec;
    rec.Name = text::Utf8ToCp1252(utf8);
    bool dot = rec.Name == "." || rec.Name == "..";
    if (S_ISDIR(st.st_mode)) rec.Attr |= AttrDirectory;
    if (rec.Name[0] == '.' && !dot) rec.Attr |= AttrHidden;
    if (::access(full.c_str(), W_OK) != 0) rec.Attr |= AttrReadOnly;
    if (S_ISREG(st.st_mode)) rec.Attr |= AttrArchive;
    rec.Size = S_ISREG(st.st_mode) ? st.st_size : 0;
    rec.Time = st.st_mtime;
    uint32_t special = rec.Attr & (AttrHidden | AttrDirectory | AttrSysFile);
    if ((special & ~attributes) != 0) continue;
    if (!WildcardMatch(mask, rec.Name)) continue;
    handle.entries.push_back(rec);
  }
  std::stable_sort(handle.entries.begin(), handle.entries.end(),
                   [](const TSearchRec& a, const TSearchRec& b) { return NameLess(a.Name, b.Name); });
  return FindNext(handle, found);
}

bool FindNext(SearchHandle& handle, TSearchRec& found) {
  if (handle.next >= handle.entries.size()) return false;
  found = handle.entries[handle.next++];
  return true;
}

std::optional<std::string> ReadFile(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  if (!HostIsFile(p)) return std::nullopt;
  return ReadHostFile(p);
}

std::optional<std::string> ReadHostFile(const std::string& hostPath, std::size_t largest) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return std::nullopt;
  // Room for the whole file at once (and one byte more, to meet the end without growing).
  std::string content;
  struct stat st;
  bool sized = ::fstat(::fileno(f), &st) == 0 && st.st_size > 0;
  if (sized && static_cast<uintmax_t>(st.st_size) > largest) {
    std::fclose(f);
    return std::nullopt;
  }
  content.resize(sized ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  std::size_t used = 0, n;
  do {
    if (used == content.size()) content.resize(content.size() * 2);  // it grew meanwhile
    n = std::fread(content.data() + used, 1, content.size() - used, f);
    used += n;
  } while (n > 0 && used <= largest);
  content.resize(used);
  bool ok = !std::ferror(f) && used <= largest;
  std::fclose(f);
  if (!ok) return std::nullopt;
  return content;
}

namespace {

// A regular file opened for reading without blocking (a FIFO is refused, not waited for).
int OpenRegularFile(std::string_view windowsPath) {
  int fd = ::open(HostPath(windowsPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  struct stat st;
  int cause = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  if (cause == ENXIO && S_ISREG(st.st_mode)) return fd;
  ::close(fd);
  errno = cause;
  return -1;
}

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// One read of a piece, again when a signal broke it off.
ssize_t ReadPiece(int fd, std::string& buffer) {
  ssize_t n;
  do n = ::read(fd, buffer.data(), buffer.size());
  while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

bool ReadFilePieces(std::string_view windowsPath,
                    const std::function<bool(std::string_view)>& piece) {
  int fd = OpenRegularFile(windowsPath);
  if (fd < 0) return false;
  std::string buffer(kReadPiece, '\0');
  ssize_t n;
  while ((n = ReadPiece(fd, buffer)) > 0 &&
         piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
  }
  int cause = errno;
  ::close(fd);
  errno = cause;
  return n >= 0;
}

void TLineSplitter::Append(std::string_view part) {
  const std::size_t room = keep_ - std::min(keep_, current_.size());
  current_.append(part.substr(0, room));
  markCut_ = markCut_ || (cutMark_ != '\0' && part.size() > room &&
                          part.find(cutMark_, room) != std::string_view::npos);
  open_ = open_ || !part.empty();
}

void TLineSplitter::EndLine(std::vector<std::string>& lines, std::string_view end) {
  if (markCut_) current_ += cutMark_;
  if (keepEnds_) current_ += end;
  lines.push_back(std::move(current_));
  current_.clear();
  open_ = markCut_ = false;
}

void TLineSplitter::Take(std::string_view piece, std::vector<std::string>& lines) {
  // The next CR and the next LF, each looked for again only once passed (memchr is fast).
  std::size_t at = 0, cr = piece.find('\r'), lf = piece.find('\n');
  while (at < piece.size()) {
    if (afterCr_) {
      afterCr_ = false;
      const bool crLf = piece[at] == '\n';
      at += crLf ? 1 : 0;
      EndLine(lines, crLf ? "\r\n" : "\r");
      continue;
    }
    if (cr < at) cr = piece.find('\r', at);
    if (lf < at) lf = piece.find('\n', at);
    const std::size_t end = std::min(cr, lf);
    Append(piece.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (piece[end] == '\r') afterCr_ = true;
    else EndLine(lines, "\n");
  }
}

void TLineSplitter::Finish(std::vector<std::string>& lines) {
  if (afterCr_ || open_) EndLine(lines, afterCr_ ? "\r" : "");
  afterCr_ = false;
}

TLineReader::TLineReader(std::string_view windowsPath, std::size_t keep)
    : fd_(OpenRegularFile(windowsPath)), splitter_(keep) {
  if (fd_ >= 0) buffer_.resize(kReadPiece);
}

TLineReader::~TLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TLineReader::Next(std::string& line) {
  while (taken_ == ready_.size()) {
    if (fd_ < 0 || ended_) return false;
    ready_.clear();
    taken_ = 0;
    ssize_t n = ReadPiece(fd_, buffer_);
    if (n > 0) {
      splitter_.Take(std::string_view(buffer_.data(), static_cast<std::size_t>(n)), ready_);
    } else {
      failed_ = n < 0;
      ended_ = true;
      splitter_.Finish(ready_);
    }
  }
  line = std::move(ready_[taken_++]);
  return true;
}

namespace {

std::vector<std::string> SplitWhole(std::string_view content, bool keepEnds) {
  std::vector<std::string> lines;
  TLineSplitter splitter(SIZE_MAX, '\0', keepEnds);
  splitter.Take(content, lines);
  splitter.Finish(lines);
  return lines;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) { return SplitWhole(content, false); }

std::vector<std::string> SplitLinesWithEnds(std::string_view content) {
  return SplitWhole(content, true);
}

std::optional<std::vector<std::string>> ReadTextLines(std::string_view windowsPath) {
  auto content = ReadFile(windowsPath);
  if (!content) return std::nullopt;
  return SplitLines(*content);
}

namespace {

// The reader of ReadTextLinesWithin: takes the file's bytes in pieces, cuts them into lines
// and refuses at the first bound passed.
struct TLineCutter {
  const TLineBounds& bounds;
  TBoundedLines& out;
  std::string* text;  // when given, every byte taken in is kept here as it came
  // One byte more of a line than it may hold tells a line too long.
  TLineSplitter splitter{bounds.MaxLineBytes + 1};
  std::vector<std::string> ended{};  // by the last piece

  bool Refuse(TLinesResult result, std::string why) {
    out.Result = result;
    out.Why = std::move(why);
    return false;
  }
  bool TooLarge() {
    return Refuse(TLinesResult::TooLarge,
                  "larger than " + std::to_string(bounds.MaxBytes) + " bytes");
  }
  bool LineTooLong() {
    return Refuse(TLinesResult::LineTooLong, "line " + std::to_string(out.Lines.size() + 1) +
                                                 " is longer than " +
                                                 std::to_string(bounds.MaxLineBytes) + " bytes");
  }
  // The lines the last piece ended become the file's, up to the first bound they pass; so
  // does the line begun when it is too long already.
  bool TakeEnded() {
    for (std::string& line : ended) {
      if (line.size() > bounds.MaxLineBytes) return LineTooLong();
      if (out.Lines.size() == bounds.MaxLines)
        return Refuse(TLinesResult::TooManyLines,
                      "more than " + std::to_string(bounds.MaxLines) + " lines");
      out.Lines.push_back(std::move(line));
    }
    ended.clear();
    return splitter.Pending() <= bounds.MaxLineBytes || LineTooLong();
  }
  void ReadAll(int fd) {
    std::string buffer(65536, '\0');
    std::size_t total = 0;
    for (;;) {
      const ssize_t got = ReadPiece(fd, buffer);
      if (got < 0) {
        Refuse(TLinesResult::Unreadable, std::strerror(errno));
        return;
      }
      if (got == 0) {
        splitter.Finish(ended);
        TakeEnded();
        return;
      }
      total += static_cast<std::size_t>(got);  // the file may have grown since it was opened
      if (total > bounds.MaxBytes) {
        TooLarge();
        return;
      }
      const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
      splitter.Take(piece, ended);
      if (!TakeEnded()) return;
      if (text) text->append(piece);
    }
  }
};

TBoundedLines ReadWithin(std::string_view windowsPath, const TLineBounds& bounds,
                         std::string* text) {
  TBoundedLines out;
  TLineCutter cutter{bounds, out, text};
  const int fd = OpenRegularFile(windowsPath);
  if (fd < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    cutter.Refuse(missing ? TLinesResult::Missing : TLinesResult::Unreadable,
                  errno == ENXIO ? "not a regular file" : std::strerror(errno));
    return out;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) > bounds.MaxBytes)
    cutter.TooLarge();
  else
    cutter.ReadAll(fd);
  ::close(fd);
  return out;
}

}  // namespace

TBoundedLines ReadTextLinesWithin(std::string_view windowsPath, const TLineBounds& bounds) {
  return ReadWithin(windowsPath, bounds, nullptr);
}

TBoundedText ReadTextWithin(std::string_view windowsPath, const TLineBounds& bounds) {
  TBoundedText out;
  TBoundedLines read = ReadWithin(windowsPath, bounds, &out.Text);
  out.Result = read.Result;
  out.Why = std::move(read.Why);
  if (out.Result != TLinesResult::Read) out.Text.clear();
  return out;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

namespace {

// The file a chain of symbolic links ends at, so that replacing it keeps the links.
std::string LinkedFile(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0) return path;
    to.resize(static_cast<std::size_t>(n));
    if (to[0] != '/') to = path.substr(0, path.find_last_of('/') + 1) + to;
    path = to;
  }
  return path;
}

// Temporary files of a safe replace: this prefix, then the six characters mkstemp chooses.
constexpr std::string_view kTempPrefix = ".brelvin-";
constexpr std::size_t kTempRandom = 6;
constexpr int kTempAttempts = 5;

bool IsTempName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandom || !name.starts_with(kTempPrefix))
    return false;
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A writer holds a lock on its temporary file from its creation until it has its new name. The
// system drops the lock when the writer ends, however it ends (a kill included), so a temporary
// file that can be locked was left behind by a writer that is gone. Files that cannot be
// opened, or locked, are left alone.
void RemoveLeftovers(const std::string& dir) {
  for (const std::string& name : ListHostDir(dir)) {
    if (!IsTempName(name)) continue;
    std::string path = (dir == "/" ? "" : dir) + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

// Locks a new temporary file as a live writer's; false when another save in the folder took it
// for a leftover first (it locked the file before this one could, or removed it already).
// Where the file system has no locks, the file goes unlocked and no save removes it.
bool LockAsLive(TSafeReplace& replace) {
  if (::flock(replace.Fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat st;
  if (::fstat(replace.Fd, &st) != 0 || st.st_nlink == 0) return false;
  // A second descriptor keeps the lock while the first is closed before the rename.
  replace.LockFd = ::fcntl(replace.Fd, F_DUPFD_CLOEXEC, 0);
  return true;
}

// Lets go of the lock once the temporary file has its new name or is gone.
struct TLockRelease {
  int& Fd;
  ~TLockRelease() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }
};

}  // namespace

bool BeginSafeReplace(std::string_view windowsPath, TSafeReplace& replace) {
  replace = TSafeReplace{};
  if (gState.FailWrites) return false;
  replace.Target = LinkedFile(HostPath(windowsPath));
  // Only a regular file is written over: a device, a folder or a pipe behind the name (a link
  // to /dev/null, say) is never replaced by a file.
  struct stat st;
  if (::lstat(replace.Target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    testmode::Diag("write " + std::string(windowsPath), "not a regular file");
    return false;
  }
  std::size_t slash = replace.Target.find_last_of('/');
  std::string dir = slash == 0 ? "/" : replace.Target.substr(0, slash);
  RemoveLeftovers(dir);
  for (int attempt = 0; attempt < kTempAttempts && replace.Fd < 0; ++attempt) {
    replace.Temp = dir + "/" + std::string(kTempPrefix) + "XXXXXX";
    replace.Fd = ::mkostemp(replace.Temp.data(), O_CLOEXEC);
    if (replace.Fd < 0) {
      testmode::Diag("temporary file in " + text::Utf8ToCp1252(dir), std::strerror(errno));
      return false;
    }
    if (!LockAsLive(replace)) {
      ::close(replace.Fd);
      replace.Fd = -1;
    }
  }
  return replace.Fd >= 0;
}

bool WriteSafeReplace(TSafeReplace& replace, std::string_view content) {
  replace.Ok = replace.Ok && replace.Fd >= 0 && WriteAll(replace.Fd, content);
  return replace.Ok;
}

bool FinishSafeReplace(TSafeReplace& replace) {
  if (replace.Fd < 0) return false;
  TLockRelease release{replace.LockFd};
  struct stat st;
  mode_t mode =
      ::stat(replace.Target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666 & ~0022;
  // The mode only for a file about to take the target's place; a failed one is removed.
  bool ok = replace.Ok && ::fsync(replace.Fd) == 0 && ::fchmod(replace.Fd, mode) == 0;
  ok = ::close(replace.Fd) == 0 && ok;
  replace.Fd = -1;
  if (ok && ::rename(replace.Temp.c_str(), replace.Target.c_str()) == 0) return true;
  ::unlink(replace.Temp.c_str());
  return false;
}

TFileStamp StampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

std::optional<TFileStamp> FileStamp(std::string_view windowsPath) {
  struct stat st;
  if (::stat(HostPath(windowsPath).c_str(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

std::optional<TFileStamp> SafeReplaceStamp(const TSafeReplace& replace) {
  struct stat st;
  if (replace.Fd < 0 || ::fstat(replace.Fd, &st) != 0) return std::nullopt;
  return StampOf(st);
}

bool SafeReplace(std::string_view windowsPath, std::string_view content) {
  TSafeReplace replace;
  if (!BeginSafeReplace(windowsPath, replace)) return false;
  WriteSafeReplace(replace, content);
  return FinishSafeReplace(replace);
}

bool SameFile(std::string_view aWindowsPath, std::string_view bWindowsPath) {
  struct stat a, b;
  return ::stat(HostPath(aWindowsPath).c_str(), &a) == 0 &&
         ::stat(HostPath(bWindowsPath).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

TCopyResult CopyFile(std::string_view fromWindowsPath, std::string_view toWindowsPath,
                     bool failIfExists, const std::function<bool()>& keepGoing) {
  const std::string source = HostPath(fromWindowsPath), target = HostPath(toWindowsPath);
  if (!HostIsFile(source) || ::access(source.c_str(), R_OK) != 0) return TCopyResult::NoSource;
  if (SameFile(fromWindowsPath, toWindowsPath)) return TCopyResult::SameFile;
  struct stat t;
  const bool exists = ::stat(target.c_str(), &t) == 0;
  if (exists && (S_ISDIR(t.st_mode) || failIfExists)) return TCopyResult::NoTarget;
  TSafeReplace replace;
  if (!BeginSafeReplace(toWindowsPath, replace)) return TCopyResult::NoTarget;
  bool stopped = false;
  const bool read = ReadFilePieces(fromWindowsPath, [&](std::string_view piece) {
    if (!WriteSafeReplace(replace, piece)) return false;
    stopped = keepGoing && !keepGoing();
    return !stopped;
  });
  if (!read || stopped) replace.Ok = false;  // the temporary file goes
  const bool written = FinishSafeReplace(replace);
  if (stopped) return TCopyResult::Stopped;
  if (!read) return TCopyResult::ReadError;
  return written ? TCopyResult::Copied : TCopyResult::WriteError;
}

std::FILE* OpenChannelStream(std::string_view windowsPath, bool append) {
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY);
  int fd = ::open(HostPath(windowsPath).c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int refusal = ::fstat(fd, &st) != 0 ? errno : 0;
  if (refusal == 0 && S_ISREG(st.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  } else if (refusal == 0 && S_ISCHR(st.st_mode)) {
    pollfd ready{fd, POLLIN, 0};
    if (!append && ::poll(&ready, 1, 0) != 1) refusal = EAGAIN;  // nothing to read at once
  } else if (refusal == 0) {
    refusal = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  }
  std::FILE* stream = refusal == 0 ? ::fdopen(fd, append ? "ab" : "rb") : nullptr;
  if (!stream) {
    if (refusal == 0) refusal = errno;
    ::close(fd);
    errno = refusal;
  }
  return stream;
}

std::string MakeTempFile(std::string_view prefix) {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/" + std::string(prefix) + "XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return "";
  ::close(fd);
  return tmpl;
}

void SimulateWriteFailure(bool on) { gState.FailWrites = on; }
void ResetFilesForTests() { gState = TState{}; }

}  // namespace files
