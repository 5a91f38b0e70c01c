/*
 * Wraps POSIX TCP over IPv4 in plain int descriptors, with -1 for failure. Addresses travel as
 * uint32_t already in network byte order, from Resolve or the address helpers into Endpoint, and
 * only the port is converted there. Connect opens a non-blocking socket so that AwaitConnection
 * can poll the connect in short slices while the caller's `waiting` runs, then turns the socket
 * back to blocking. Connect and Listen report a failure through Failed, which also closes the
 * socket. Accept and Receive retry when a signal interrupts them, and SendSome never blocks.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>

#include "platform/diag.h"

namespace sockets {

namespace {

// The address is stored unchanged, since it is already in network order, while the port goes
// through htons: port 8080 (0x1F90) is stored as the bytes 0x1F, 0x90.
sockaddr_in Endpoint(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  return a;
}

std::string EndpointText(uint32_t address, uint16_t port) {
  // Starts as "?" so that the diag text still names something if inet_ntop fails.
  char text[INET_ADDRSTRLEN] = "?";
  in_addr a{address};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return std::string(text) + ":" + std::to_string(port);
}

// Says why, and gives the socket back closed.
int Failed(int socket, const std::string& what) {
  // strerror(errno) is read before close, which could change errno.
  diag::Report(what, std::strerror(errno));
  if (socket >= 0) ::close(socket);
  return -1;
}

int NewSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); }

using TNameOf = int (*)(int, sockaddr*, socklen_t*);

// nameOf is getsockname or getpeername; a socket whose end is not IPv4 gives nothing.
std::optional<std::string> AddressOf(int socket, TNameOf nameOf) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (socket < 0 || nameOf(socket, reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
      a.sin_family != AF_INET)
    return std::nullopt;
  char text[INET_ADDRSTRLEN];
  if (!::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return std::nullopt;
  return std::string(text);
}

// How long a connection being made is polled before `waiting` runs again.
constexpr int kConnectSliceMs = 20;

// Waits for the connect begun on socket s to end; false with errno set when it failed, was
// given up by `waiting` or took longer than timeoutMs.
bool AwaitConnection(int s, int timeoutMs, const std::function<bool()>& waiting) {
  using Clock = std::chrono::steady_clock;
  // The deadline is on the steady clock, so a change of the wall clock neither shortens nor
  // stretches the wait.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{s, POLLOUT, 0};
    // Each poll waits up to one slice, so the real wait can pass timeoutMs by up to one slice: a
    // timeoutMs of 0 still polls once, for up to 20 ms.
    const int ready = ::poll(&p, 1, kConnectSliceMs);
    // EINTR falls through to the `waiting` and deadline checks, as an expired slice would.
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      int error = 0;
      socklen_t size = sizeof error;
      // Writable means the connect ended; SO_ERROR tells how, and it goes into errno so that
      // Failed reports the real reason, such as ECONNREFUSED.
      if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
      errno = error;
      return error == 0;
    }
    // `waiting` is asked before the deadline is checked, so a cancel wins over a timeout in the
    // same slice.
    if (waiting && !waiting()) {
      errno = ECANCELED;
      return false;
    }
    if (Clock::now() >= end) {
      errno = ETIMEDOUT;
      return false;
    }
  }
}

}  // namespace

uint32_t LoopbackAddress() { return htonl(INADDR_LOOPBACK); }
uint32_t AnyAddress() { return htonl(INADDR_ANY); }

uint32_t Resolve(std::string_view host) {
  const std::string name(host);
  if (name.empty()) return 0;
  if (name[0] >= '0' && name[0] <= '9') {
    const in_addr_t a = ::inet_addr(name.c_str());
    return a == INADDR_NONE ? 0 : a;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int e = ::getaddrinfo(name.c_str(), nullptr, &hints, &found); e != 0 || !found) {
    diag::Report("resolve " + name, e != 0 ? ::gai_strerror(e) : "no address");
    return 0;
  }
  const uint32_t a = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return a;
}

int Connect(uint32_t address, uint16_t port, int timeoutMs, const std::function<bool()>& waiting) {
  // 0, which Resolve gives when it fails, returns -1 at once with no diag of its own.
  if (address == 0) return -1;
  const std::string what = "connect to " + EndpointText(address, port);
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  if (s < 0) return Failed(s, what);
  const sockaddr_in to = Endpoint(address, port);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    // On EINTR the connect goes on in the background, so it is awaited like EINPROGRESS.
    if (errno != EINPROGRESS && errno != EINTR) return Failed(s, what);
    if (!AwaitConnection(s, timeoutMs, waiting)) return Failed(s, what);
  }
  // The rest of the layer reads and writes blocking, with its own polls.
  ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
  return s;
}

int Listen(uint32_t address, uint16_t port, int backlog) {
  const std::string what = "listen on " + EndpointText(address, port);
  const int s = NewSocket();
  if (s < 0) return Failed(s, what);
  // A port used a moment ago can be listened on again at once.
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in at = Endpoint(address, port);
  if (::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && ::listen(s, backlog) == 0)
    return s;
  return Failed(s, what);
}

int Accept(int listener) {
  int s;
  // Errors other than EINTR give -1 with errno set and no diag.
  do s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  while (s < 0 && errno == EINTR);
  return s;
}

bool Readable(int socket, int timeoutMs) {
  if (socket < 0) return false;
  pollfd p{socket, POLLIN, 0};
  // POLLHUP and POLLERR count as readable, so a closed or failed peer wakes the reader, whose
  // Receive then gives 0 or below 0.
  return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int Receive(int socket, void* buffer, int size) {
  ssize_t n;
  do n = ::recv(socket, buffer, static_cast<size_t>(size), 0);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int SendSome(int socket, std::string_view bytes) {
  ssize_t n;
  // The size is capped at INT_MAX so that the count sent fits the int returned.
  const std::size_t size = std::min<std::size_t>(bytes.size(), INT_MAX);
  // MSG_DONTWAIT keeps this one send from blocking although the socket is blocking; MSG_NOSIGNAL
  // turns a closed peer into EPIPE instead of SIGPIPE.
  do n = ::send(socket, bytes.data(), size, MSG_NOSIGNAL | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return static_cast<int>(n);
}

void Close(int socket) {
  if (socket >= 0) ::close(socket);
}

std::optional<std::string> LocalAddress(int socket) { return AddressOf(socket, ::getsockname); }
std::optional<std::string> PeerAddress(int socket) { return AddressOf(socket, ::getpeername); }

}  // namespace sockets
