// Reads: whole files, files in pieces and line by line, text files within bounds, and
// channels opened without blocking.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files_internal.h"

namespace files {

using namespace detail;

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

}  // namespace files
