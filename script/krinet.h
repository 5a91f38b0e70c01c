// The script's TCP routines: start and stop of the sockets layer, name resolution, connect,
// listen and accept, a readiness poll, and a buffered reader with a line reader that gives
// up after a silence.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace krinet {

inline constexpr int ReaderBufferSize = 4096;
// A received line is cut here; the reader then reports it as not whole.
inline constexpr std::size_t MaxLineLength = 64 * 1024;

struct TSocketReader {
  int32_t Socket = -1;
  std::array<uint8_t, ReaderBufferSize> Buffer{};
  int32_t ReadPos = ReaderBufferSize;  // the next unread byte
  int32_t FillLength = 0;              // the valid bytes of Buffer
};

// The sockets layer must be started before anything connects or listens.
bool InetStartup();
void InetCleanup();

uint32_t ResolveHost(std::string_view Host);  // 0 when it cannot be resolved
// A connected socket, or -1. The console's messages keep flowing while the connection is
// being made; it is given up after sockets::kConnectTimeoutMs and for Ctrl+Break.
int TcpConnect(std::string_view Host, uint16_t Port);
// A listening socket on the loopback address, or on every address when Everywhere; or -1.
int TcpListen(uint16_t Port, bool Everywhere);
// Waits for one client, keeping the console's messages flowing; the socket, or -1 (also when
// Ctrl+Break gave the wait up).
int TcpAccept(int Listener);
void TcpClose(int Socket);
// Data can be read now; the console's messages keep flowing.
bool SocketReadable(int Socket);
int SocketReceive(int Socket, void* Buffer, int Size);

// Sends every byte of Bytes; while the peer takes none the console's messages keep flowing.
// False when the connection failed, when the peer took nothing for TimeoutSec seconds over
// the whole text (the cause said), or when Ctrl+Break came meanwhile.
bool SocketSend(int Socket, std::string_view Bytes, int TimeoutSec);

std::unique_ptr<TSocketReader> NewSocketReader(int Socket);
bool SocketReaderReady(const TSocketReader* Reader);
bool SocketReaderGetChar(TSocketReader* Reader, uint8_t& B);
// A line without its line feed and one carriage return before it. False when the connection
// closed or failed, when the line reached MaxLineLength, or when TimeoutSec seconds (0: no
// limit) passed in silence over the whole line, or when Ctrl+Break came meanwhile; Line keeps
// what arrived.
bool SocketReadLine(TSocketReader* Reader, std::string& Line, int TimeoutSec);

// A shorter bound on making a connection, until the reset.
void SetConnectTimeoutForTests(int Ms);
void ResetForTests();

}  // namespace krinet
