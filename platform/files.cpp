// Safe replacement: a file written through a locked temporary file in its folder and a rename,
// the stamps that tell one state of a file from another, copies, temporary files.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/diag.h"
#include "platform/files_internal.h"
#include "platform/text.h"

namespace files {

namespace detail {

TState gState;

}  // namespace detail

using namespace detail;

namespace {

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

void DiagWrite(const TSafeReplace& replace, int cause) {
  diag::Report("write " + text::Utf8ToCp1252(replace.Target), std::strerror(cause));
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
    diag::Report("write " + std::string(windowsPath), "not a regular file");
    return false;
  }
  std::size_t slash = replace.Target.find_last_of('/');
  std::string dir = slash == 0 ? "/" : replace.Target.substr(0, slash);
  RemoveLeftovers(dir);
  for (int attempt = 0; attempt < kTempAttempts && replace.Fd < 0; ++attempt) {
    replace.Temp = dir + "/" + std::string(kTempPrefix) + "XXXXXX";
    replace.Fd = ::mkostemp(replace.Temp.data(), O_CLOEXEC);
    if (replace.Fd < 0) {
      diag::Report("temporary file in " + text::Utf8ToCp1252(dir), std::strerror(errno));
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
  if (!replace.Ok || replace.Fd < 0) return false;
  replace.Ok = WriteAll(replace.Fd, content);
  if (!replace.Ok) DiagWrite(replace, errno);
  return replace.Ok;
}

bool FinishSafeReplace(TSafeReplace& replace) {
  if (replace.Fd < 0) return false;
  TLockRelease release{replace.LockFd};
  struct stat st;
  mode_t mode =
      ::stat(replace.Target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666 & ~0022;
  // The mode only for a file about to take the target's place; a failed one is removed. A
  // full disk may show first at the flush or the close.
  int cause = 0;
  if (replace.Ok && (::fsync(replace.Fd) != 0 || ::fchmod(replace.Fd, mode) != 0)) cause = errno;
  if (::close(replace.Fd) != 0 && cause == 0) cause = errno;
  replace.Fd = -1;
  if (replace.Ok && cause == 0) {
    if (::rename(replace.Temp.c_str(), replace.Target.c_str()) == 0) return true;
    cause = errno;
  }
  ::unlink(replace.Temp.c_str());
  if (replace.Ok) DiagWrite(replace, cause);  // else the write said why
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
