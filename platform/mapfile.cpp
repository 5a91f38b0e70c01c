/*
 * Maps a whole regular file read-only with mmap and unmaps it again. The kind and size of the file
 * are checked on the open descriptor before mapping. The descriptor is closed before returning
 * while the mapping stays valid.
 */
#include "platform/mapfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mapfile {

TMapResult MapFile(const std::string& hostPath, std::size_t largest, TMapping& mapping) {
  // Cleared first, so every result other than a nonempty Mapped leaves mapping empty.
  mapping = {};
  // O_NONBLOCK keeps opening a pipe from blocking before fstat can refuse it.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? TMapResult::Missing : TMapResult::Unreadable;
  struct stat st;
  TMapResult result = TMapResult::Mapped;
  int cause = 0;
  if (::fstat(fd, &st) != 0) {
    cause = errno;
    result = TMapResult::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    result = TMapResult::NotAFile;
  } else if (static_cast<unsigned long long>(st.st_size) > largest) {
    result = TMapResult::TooLarge;
  }
  // An empty file counts as Mapped with null data and size 0, since mmap rejects a zero length.
  if (result == TMapResult::Mapped && st.st_size > 0) {
    void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                        fd, 0);
    if (view == MAP_FAILED) {
      cause = errno;
      result = TMapResult::Failed;
    } else {
      mapping.data = static_cast<const unsigned char*>(view);
      mapping.size = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  // errno is set after close so close cannot overwrite it; it is 0 unless the result is Failed.
  errno = cause;
  return result;
}

void Unmap(TMapping& mapping) {
  // Null data, from an empty file or no mapping, skips munmap.
  if (mapping.data) ::munmap(const_cast<unsigned char*>(mapping.data), mapping.size);
  mapping = {};
}

}  // namespace mapfile
