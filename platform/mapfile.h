// Read-only views of whole files, mapped rather than copied, so that a large data file opens
// in the time it takes to look at the parts in use. Also built into the synthesizer library,
// which links nothing else of the platform.
#pragma once

#include <cstddef>
#include <string>

namespace mapfile {

struct TMapping {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Missing: no file of that name; Unreadable: one that cannot be opened (its permissions, say).
enum class TMapResult { Mapped, Missing, Unreadable, NotAFile, TooLarge, Failed };

// Maps the regular file at the Linux path `hostPath` when it holds at most `largest` bytes.
// Anything else (a folder, a device, a pipe) is refused before a byte is read. After
// Unreadable and Failed, errno tells why.
TMapResult MapFile(const std::string& hostPath, std::size_t largest, TMapping& mapping);
void Unmap(TMapping& mapping);

}  // namespace mapfile
