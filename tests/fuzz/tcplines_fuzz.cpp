// Lines from a TCP peer, as scripts read them: the peer sends the input and closes; every
// line must come out as it was sent (without its line feed and one carriage return before
// it), a line of the longest length is cut there, and nothing is lost or made up.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "script/krinet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::DriveC();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  ssize_t sent = size > 0 ? ::send(ends[1], data, size, MSG_NOSIGNAL) : 0;
  ::close(ends[1]);
  std::string_view input = fuzzsupport::AsText(data, sent > 0 ? std::size_t(sent) : 0);

  auto reader = krinet::NewSocketReader(ends[0]);
  std::string line;
  std::size_t at = 0;
  for (;;) {
    if (krinet::SocketReadLine(reader.get(), line, 1)) {
      std::size_t end = input.find('\n', at);
      if (end == std::string_view::npos) __builtin_trap();  // a line that was not sent
      std::string_view sentLine = input.substr(at, end - at);
      if (sentLine.ends_with('\r')) sentLine.remove_suffix(1);
      if (line != sentLine) __builtin_trap();
      at = end + 1;
    } else if (line.size() >= krinet::MaxLineLength) {
      if (input.substr(at, line.size()) != line) __builtin_trap();
      at += line.size();
    } else {
      if (input.substr(at) != line) __builtin_trap();  // what came before the close
      break;
    }
  }
  ::close(ends[0]);
  return 0;
}
