// Preloaded into the program by the black-box runs that must catch it in the middle of a save.
// With BRELVIN_HOLD_FSYNC naming a file, the first fsync of a save's temporary file makes that
// file and waits until the run removes it (or kills the program): the temporary file is then
// written out and not yet renamed, as it would be at any moment of a long save.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

bool IsSaveTemporary(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return false;
  std::string_view path(target, static_cast<std::size_t>(n));
  return path.substr(path.find_last_of('/') + 1).starts_with(".brelvin-");
}

}  // namespace

extern "C" int fsync(int fd) {
  static bool held = false;
  const char* hold = std::getenv("BRELVIN_HOLD_FSYNC");
  if (hold && *hold && !held && IsSaveTemporary(fd)) {
    held = true;
    int sign = ::open(hold, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (sign >= 0) ::close(sign);
    const timespec tick{0, 10'000'000};
    for (int waited = 0; ::access(hold, F_OK) == 0 && waited < 12000; ++waited)
      ::nanosleep(&tick, nullptr);  // two minutes at most, should the run never come back
  }
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}
