#include "widgets/krExec.h"

#include <functional>
#include <string>

#include "console/KrCrt.h"
#include "platform/launcher.h"
#include "platform/text.h"
#include "speech/krwin.h"

namespace krExec {

namespace {

constexpr std::size_t kMaxTextLength = 511;  // each text handed to the launcher
constexpr uint16_t kPollMs = 100;
constexpr int kLosingPolls = 50;
constexpr int kDefaultSettleMs = 500;

struct TState {
  bool StartedProgram = false;  // the last opening started a process of its own
};
TState State;

std::string Cut(std::string_view s) { return std::string(s.substr(0, kMaxTextLength)); }

// The settled pause after the return, taken as a 16-bit value as the setting always was.
uint16_t SettleMs() {
  const std::string value(text::Trim(krwin::ReadFamilyIni("HALVUM", "TEMPOESPERAPROGVOLTAR")));
  const text::ParsedInt parsed = text::ParseInt(value);
  return static_cast<uint16_t>(parsed.complete ? parsed.value : kDefaultSettleMs);
}

// One poll of the return wait: the key script and the console's messages keep flowing.
void Poll() {
  KrCrt::PauseMs(kPollMs);
  KrCrt::KeyWaiting();
}

}  // namespace

int ShellOpen(std::string_view FileName, std::string_view Folder, std::string_view Parameters,
              int /*ShowCommand*/) {
  std::string_view file = text::Trim(FileName);
  std::string parameters(Parameters);
  if (!file.empty() && file.front() == '"') {
    const std::size_t close = file.find('"', 1);
    if (close != std::string_view::npos) {
      const std::string_view rest = text::Trim(file.substr(close + 1));
      if (!rest.empty()) parameters = std::string(rest) + " " + parameters;
      file = file.substr(0, close + 1);
    }
  }
  krwin::WaitWhileSpeaking();
  const int result = launcher::ShellOpen(Cut(file), Cut(parameters), Cut(Folder));
  State.StartedProgram = result > 32;
  return result;
}

int ShellOpenNormal(std::string_view FileName, std::string_view Folder,
                    std::string_view Parameters) {
  return ShellOpen(FileName, Folder, Parameters, SW_SHOWNORMAL);
}

void WaitForProgramReturn(const std::function<bool()>& Done) {
  const uint16_t settle = SettleMs();
  KrCrt::EnsureConsoleWindow();
  for (int poll = 1; poll <= kLosingPolls; ++poll) {
    Poll();
    if (poll < kLosingPolls && !KrCrt::ConsoleIsForeground()) break;
  }
  // Back at the console; nothing the program writes is read back while it may still write,
  // unless the caller sees that the work is done.
  for (;;) {
    Poll();
    if (!KrCrt::ConsoleIsForeground()) continue;
    if (!State.StartedProgram || !launcher::LastProgramRunning() || (Done && Done())) break;
  }
  KrCrt::PauseMs(settle);
}

void ResetForTests() { State = TState{}; }

}  // namespace krExec
