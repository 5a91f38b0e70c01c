#include "platform/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/diag.h"
#include "platform/messages.h"

namespace session {

namespace {

struct TSignal {
  int Number;
  std::string_view Why;
};
constexpr TSignal kSignals[] = {
    {SIGTERM, "asked to end (SIGTERM: a logout, a shutdown, or another program)"},
    {SIGHUP, "the terminal or the session it was started from ended (SIGHUP)"},
};
constexpr std::size_t kSignalCount = std::size(kSignals);

// Outside any record that a reset replaces, since the handler reads them at any moment:
// the first signal that came (0: none), and the pipe's end it writes a byte to.
std::atomic<int> gCame{0};
std::atomic<int> gWakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may touch lock-free atomics only");

// The dispositions the program found at its start, which SignalsAsFound gives back. Noted
// once for the run.
struct TFound {
  bool Noted = false;
  struct sigaction Action[kSignalCount];
};
TFound gFound;

// The handler: only what is safe inside a signal. The first signal's reason is the one told.
void Note(int number) {
  int saved = errno;
  int none = 0;
  gCame.compare_exchange_strong(none, number);
  int wake = gWakeWrite.load();
  if (wake >= 0) {
    char byte = 0;
    ssize_t written = write(wake, &byte, 1);  // a full pipe has a wake-up waiting already
    (void)written;
  }
  errno = saved;
}

// The main thread may be asleep in a wait: a thread of its own reads the handler's bytes and
// wakes it, which the handler itself may not do (posting takes a lock).
void WakeOnSignals(int readEnd) {
  char byte;
  for (;;) {
    ssize_t got = read(readEnd, &byte, 1);
    if (got > 0) messages::Wake();
    else if (got < 0 && errno == EINTR) continue;
    else return;
  }
}

// Without the wake-up, a signal is still seen at the next look at the messages, which a
// sleeping wait takes within its time cap.
void StartWaking() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0 || fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
    diag::Report("session", std::string("no wake-up pipe for the end of the session: ") +
                                  std::strerror(errno));
    return;
  }
  try {
    std::thread(WakeOnSignals, ends[0]).detach();
  } catch (const std::system_error& e) {
    diag::Report(
        "session",
        std::string("no thread to wake the program at the end of the session: ") + e.what());
    close(ends[0]);
    close(ends[1]);
    return;
  }
  gWakeWrite = ends[1];
}

void NoteFound() {
  if (gFound.Noted) return;
  gFound.Noted = true;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    sigaction(kSignals[i].Number, nullptr, &gFound.Action[i]);
}

bool FoundIgnored(std::size_t i) {
  const struct sigaction& found = gFound.Action[i];
  return (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
}

// SA_RESTART: a file being written when the signal comes goes on being written.
void Catch() {
  NoteFound();
  static std::once_flag waking;
  std::call_once(waking, StartWaking);
  struct sigaction caught {};
  caught.sa_handler = Note;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (!FoundIgnored(i)) sigaction(kSignals[i].Number, &caught, nullptr);
}

void GiveBack() {
  if (!gFound.Noted) return;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    sigaction(kSignals[i].Number, &gFound.Action[i], nullptr);
}

}  // namespace

std::string_view Ended() {
  int came = gCame.load();
  for (const TSignal& signal : kSignals)
    if (signal.Number == came) return signal.Why;
  return {};
}

const TBackend CaughtSignals{Catch};
const TBackend SignalsAsFound{GiveBack};

void UseBackend(const TBackend& backend) { backend.Use(); }

void ResetForTests() {
  GiveBack();
  gCame = 0;
}

}  // namespace session
