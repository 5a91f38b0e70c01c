// Preloaded into the program by the black-box runs that replace a file while the program reads
// it. With BRELVIN_SWAP_OPENED naming a file and BRELVIN_SWAP_WITH another of the same file
// system, the first time the program opens the first (open or fopen), the second is renamed
// over it: what the program opened stays the file it was, and any later open of the name
// meets the other file, as when another program saves over it at that moment.

// Its own open and fopen stand in for the C library's, not for fortified wrappers of them.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void SwapWhenOpened(int fd) {
  static bool swapped = false;
  const char* opened = std::getenv("BRELVIN_SWAP_OPENED");
  const char* with = std::getenv("BRELVIN_SWAP_WITH");
  struct stat file, target;
  if (swapped || fd < 0 || !opened || !with || ::fstat(fd, &file) != 0 ||
      ::stat(opened, &target) != 0 || file.st_dev != target.st_dev || file.st_ino != target.st_ino)
    return;
  swapped = true;
  std::rename(with, opened);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list& args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  const int fd = real(path, flags, mode);
  SwapWhenOpened(fd);
  return fd;
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
  FILE* f = real(path, mode);
  if (f) SwapWhenOpened(::fileno(f));
  return f;
}

