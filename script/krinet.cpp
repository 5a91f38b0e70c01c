/*
 * Wraps the sockets layer for the script's TCP use. TcpConnect and TcpListen return -1 until
 * InetStartup has set the started flag; accept, send and the reads do not check it. Every wait
 * that can last (connect, accept, send, line read) pumps the console's messages and stops on
 * Ctrl+Break. It does this either through KeepWaiting or through krscript::PauseStep. A reader
 * object buffers one socket's bytes so that SocketReadLine can take them one at a time.
 */
#include "script/krinet.h"

#include "console/KrCrt.h"
#include "platform/diag.h"
#include "platform/sockets.h"
#include "script/krscriptWait.h"

#include <cerrno>
#include <cstring>

namespace krinet {

namespace {

constexpr int kListenBacklog = 3;
constexpr uint16_t kIdlePollMs = 100;
// Accept polls in steps of this many milliseconds, so the console is served at least this often
// while a client is awaited.
constexpr int kAcceptPollMs = 20;
constexpr uint16_t kSendPollMs = 20;

struct TState {
  bool Started = false;
  int ConnectTimeoutMs = sockets::kConnectTimeoutMs;
};
TState State;

// A wait for the network keeps the console's messages flowing, and gives up for Ctrl+Break
// while that cannot end the program.
bool KeepWaiting() {
  KrCrt::PumpAllMessages();
  return !KrCrt::BreakRequested;
}

}  // namespace

bool InetStartup() {
  State.Started = true;
  return true;
}

void InetCleanup() { State.Started = false; }

uint32_t ResolveHost(std::string_view Host) { return sockets::Resolve(Host); }

int TcpConnect(std::string_view Host, uint16_t Port) {
  if (!State.Started) return -1;
  return sockets::Connect(ResolveHost(Host), Port, State.ConnectTimeoutMs, KeepWaiting);
}

int TcpListen(uint16_t Port, bool Everywhere) {
  if (!State.Started) return -1;
  return sockets::Listen(Everywhere ? sockets::AnyAddress() : sockets::LoopbackAddress(), Port,
                         kListenBacklog);
}

// A negative listener is refused at once. Otherwise the wait has no time bound, and only
// Ctrl+Break ends it early.
int TcpAccept(int Listener) {
  if (Listener < 0) return -1;
  while (!sockets::Readable(Listener, kAcceptPollMs))
    if (!KeepWaiting()) return -1;
  return sockets::Accept(Listener);
}

void TcpClose(int Socket) { sockets::Close(Socket); }

bool SocketReadable(int Socket) {
  // The readiness is taken without waiting, before KeyWaiting runs. KeyWaiting's own answer is
  // dropped.
  const bool readable = sockets::Readable(Socket, 0);
  KrCrt::KeyWaiting();
  return readable;
}

int SocketReceive(int Socket, void* Buffer, int Size) {
  return sockets::Receive(Socket, Buffer, Size);
}

bool SocketSend(int Socket, std::string_view Bytes, int TimeoutSec) {
  // The waits for room count over the whole text, as a line's silence does.
  int64_t stalledMs = 0;
  while (!Bytes.empty()) {
    const int sent = sockets::SendSome(Socket, Bytes);
    if (sent < 0) {
      diag::Report("script send", std::strerror(errno));
      return false;
    }
    Bytes.remove_prefix(static_cast<std::size_t>(sent));
    // When the peer took nothing, PauseStep pauses and adds to stalledMs. Progress does not reset
    // stalledMs, so a TimeoutSec of 5 allows 5000 ms of stalls over the whole text.
    if (sent > 0) continue;
    const krscript::TWaitStep step =
        krscript::PauseStep(stalledMs, kSendPollMs, int64_t{TimeoutSec} * 1000);
    if (step == krscript::TWaitStep::Break) return false;
    if (step == krscript::TWaitStep::PastBound) {
      diag::Report("script send", "the peer took nothing for " + std::to_string(TimeoutSec) + " s");
      return false;
    }
  }
  return true;
}

std::unique_ptr<TSocketReader> NewSocketReader(int Socket) {
  auto reader = std::make_unique<TSocketReader>();
  reader->Socket = Socket;
  return reader;
}

bool SocketReaderReady(const TSocketReader* Reader) {
  // The reader is ready while buffered bytes remain, and only then does it ask the socket.
  return Reader && (Reader->ReadPos < Reader->FillLength || SocketReadable(Reader->Socket));
}

bool SocketReaderGetChar(TSocketReader* Reader, uint8_t& B) {
  if (!Reader) return false;
  // The buffer is refilled only once it has been drained. The initial ReadPos past FillLength
  // makes the first call refill. A receive of 0 or less leaves the reader empty, so no stale bytes
  // are read.
  if (Reader->ReadPos >= Reader->FillLength) {
    Reader->ReadPos = 0;
    Reader->FillLength = SocketReceive(Reader->Socket, Reader->Buffer.data(), ReaderBufferSize);
    if (Reader->FillLength <= 0) {
      Reader->FillLength = 0;
      return false;
    }
  }
  B = Reader->Buffer[static_cast<std::size_t>(Reader->ReadPos++)];
  return true;
}

bool SocketReadLine(TSocketReader* Reader, std::string& Line, int TimeoutSec) {
  Line.clear();
  // The silence of the whole line counts, not only since the last byte.
  int64_t silentMs = 0;
  // A TimeoutSec of 30 gives 30000 ms of total silence.
  const int64_t boundMs = TimeoutSec == 0 ? krscript::kNoWaitBound : int64_t{TimeoutSec} * 1000;
  for (;;) {
    if (SocketReaderReady(Reader)) {
      uint8_t b;
      if (!SocketReaderGetChar(Reader, b)) return false;
      if (b == '\n') {
        // Only one carriage return, the one directly before the line feed, is removed.
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        return true;
      }
      Line += static_cast<char>(b);
      if (Line.size() >= MaxLineLength) return false;
    } else if (krscript::PauseStep(silentMs, kIdlePollMs, boundMs) != krscript::TWaitStep::Paused) {
      return false;
    }
  }
}

void SetConnectTimeoutForTests(int Ms) { State.ConnectTimeoutMs = Ms; }

void ResetForTests() { State = TState{}; }

}  // namespace krinet
