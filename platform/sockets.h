// TCP over IPv4 with POSIX sockets. Every descriptor is close-on-exec; sends never raise a
// signal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sockets {

// Addresses are IPv4 in network byte order.
uint32_t LoopbackAddress();
uint32_t AnyAddress();
// A host that begins with a digit is a dotted address; any other is looked up by name and its
// first IPv4 address taken. 0 when it cannot be resolved.
uint32_t Resolve(std::string_view host);

// A connection not made by then is given up: a host that drops the request would otherwise
// keep the caller for the system's own two minutes and more.
inline constexpr int kConnectTimeoutMs = 20000;

// Each gives a socket, or -1.
// Connect waits for the connection at most timeoutMs, polling it every few milliseconds; between
// the polls `waiting` (when given) runs, to keep the caller's messages flowing, and gives the
// wait up by returning false.
int Connect(uint32_t address, uint16_t port, int timeoutMs = kConnectTimeoutMs,
            const std::function<bool()>& waiting = {});
int Listen(uint32_t address, uint16_t port, int backlog);
int Accept(int listener);

// Whether data (or a pending client, or the peer's close) can be read within timeoutMs.
bool Readable(int socket, int timeoutMs);
// One receive: the number of bytes, 0 when the peer closed, below 0 on failure.
int Receive(int socket, void* buffer, int size);
// Sends what the socket takes now, without waiting for room: the number of bytes sent (0 when
// its buffer is full), below 0 on failure.
int SendSome(int socket, std::string_view bytes);
void Close(int socket);

// The dotted address of the socket's own end or of its peer; nothing when it has none.
std::optional<std::string> LocalAddress(int socket);
std::optional<std::string> PeerAddress(int socket);

}  // namespace sockets
