// The runner: the run loop, one line, the command table and its dispatch, the reset.
#include "script/krscript.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

#include "console/KrCrt.h"
#include "platform/diag.h"
#include "platform/text.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"

namespace krscript {

namespace detail {

namespace {

// The run state the command files share.
struct TState {
  int32_t CurrentScriptLine = 1;
  bool ScriptFailed = false;
  bool ScriptTerminated = true;
  bool ScriptDebugMode = false;
  TScriptCallStack ScriptCallStack;
  int32_t ScriptIoStatus = 0;
  TScriptHostCallback ScriptHostCallback = nullptr;
  TScriptClockBase ScriptClockBase;
  int InlineDepth = 0;  // inline lines running inside one another
};

TState gState;

}  // namespace

int32_t& CurrentScriptLine = gState.CurrentScriptLine;
const bool& ScriptFailed = gState.ScriptFailed;
bool& ScriptTerminated = gState.ScriptTerminated;
bool& ScriptDebugMode = gState.ScriptDebugMode;
TScriptCallStack& ScriptCallStack = gState.ScriptCallStack;
int32_t& ScriptIoStatus = gState.ScriptIoStatus;
const TScriptHostCallback& ScriptHostCallback = gState.ScriptHostCallback;
const TScriptClockBase& ScriptClockBase = gState.ScriptClockBase;

void SetScriptFailedForTests(bool Failed) { gState.ScriptFailed = Failed; }
void SetScriptHostForTests(TScriptHostCallback Host) { gState.ScriptHostCallback = Host; }
void SetScriptClockBaseForTests(TScriptClockBase Base) { gState.ScriptClockBase = Base; }

namespace {

using TCommandRoutine = bool (*)(std::string_view Args);

struct TCommand {
  std::string_view Keyword;  // Windows-1252, upper case
  TCommandRoutine Routine;
};

// Searched in this order; the first equal keyword wins.
const TCommand kCommands[] = {
    {"DEBUG", CmdDebug},    {"SEJA", CmdLet},       {"TELA", CmdScreen},
    {"COR", CmdColor},       {"FUNDO", CmdBackground},      {"ABRE", CmdOpenFile},
    {"FECHA", CmdClose},     {"INTERNET", CmdInternet},   {"CONECTA", CmdConnect},
    {"SERVE", CmdServe},     {"OBSERVA", CmdObserve},    {"ESCREVE", CmdWrite},
    {"BIPA", CmdBeep},      {"SOMA", CmdAdd},       {"SUBTRAI", CmdSubtract},
    {"MULTIPLICA", CmdMultiply}, {"DIVIDE", CmdDivide},    {"CONCATENA", CmdConcat},
    {"COPIA", CmdCopy},     {"SUBSTITUI", CmdReplace},  {"TOCA", CmdPlay},
    {"FALA", CmdSpeak},      {"MCI", CmdMci},        {"LÊ"_w, CmdRead},
    {"LE", CmdRead},        {"CHECA", CmdCheck},      {"REMOVE", CmdRemoveFile},
    {"RENOMEIA", CmdRename},  {"REPLICA", CmdCopyFile},    {"CMD", CmdCmd},
    {"ESPERA", CmdEspera},    {"DIGITA", CmdDigita},     {"ACIONA", CmdAciona},
    {"CLICA", CmdClica},     {"CAPTURA", CmdCaptura},    {"TRANSFERE", CmdTransfere},
    {"JANELA", CmdJanela},    {"DESVIA", CmdJump},     {"SE", CmdIf},
    {"SENAO", CmdElse},     {"SENÃO"_w, CmdElse},    {"ENQUANTO", CmdWhile},
    {"REPETE", CmdRepeatFirst},    {"FIM", CmdEnd},        {"EXECUTA", CmdExecute},
    {"DIR", CmdDirectory},       {"BUSCA", CmdFind},      {"TERMINA", CmdTerminate},
    {"CHAMA", CmdCall},     {"RETORNA", CmdReturn},    {"RANDOMIZA", CmdRandomize},
    {"IP", CmdIp},        {"MSAA", CmdMsaa},       {"MENU", CmdMenu},
    {"IMAGEM", CmdImage},    {"SENSOR", CmdSensor},
};

// Block and loop commands have no meaning inside another command's line.
const std::string_view kRefusedInline[] = {"REPETE", "ENQUANTO", "SENAO", "SENÃO"_w, "FIM"};

bool IsRefusedInline(std::string_view keyword) {
  const std::string upper = text::UpperLatin1(keyword);
  for (std::string_view refused : kRefusedInline)
    if (upper == refused) return true;
  return false;
}

void ResetRunState() {
  CurrentScriptLine = 1;
  gState.ScriptFailed = false;
  ScriptTerminated = false;
  ScriptCallStack.Depth = 0;
  ScriptIoStatus = 0;
}

}  // namespace

void SayLine(std::string_view Text) { krwin::WriteLnSpoken(std::string(Text)); }

void DiagScriptLimit(std::string_view Why) {
  diag::Report("script line " + std::to_string(CurrentScriptLine), Why);
}

bool DispatchCommand(std::string_view Keyword, std::string_view Args) {
  Args = text::Trim(Args);
  if (ScriptDebugMode) SayLine(std::string(Keyword) + " " + std::string(Args));
  const std::string keyword = text::UpperLatin1(Keyword);
  for (const TCommand& command : kCommands)
    if (command.Keyword == keyword) return command.Routine(Args);
  SayLine(std::string("Comando inválido: "_w) + text::ReportText(keyword));
  return false;
}

bool ExecuteScriptLine(std::string_view Line, bool Inline) {
  Line = text::Trim(Line);
  if (Line.empty() || Line[0] == '*' || Line[0] == '@') return true;
  const std::size_t blank = Line.find(' ');
  const std::string keyword = text::UpperAscii(Line.substr(0, blank));
  const std::string_view args =
      blank == std::string_view::npos ? std::string_view() : Line.substr(blank + 1);
  if (Inline && IsRefusedInline(keyword)) return false;
  const bool result = DispatchCommand(keyword, args);
  gState.ScriptFailed = !result;
  return result;
}

// A line of SE ... inside a line of SE ... runs on the stack: deeper than any program anyone
// writes, nesting is refused before the stack runs out.
bool ExecuteInlineCommand(std::string_view Line) {
  if (gState.InlineDepth >= MaxInlineDepth) {
    DiagScriptLimit("inline commands nested more than " + std::to_string(MaxInlineDepth) +
                    " deep");
    return false;
  }
  ++gState.InlineDepth;
  const bool result = ExecuteScriptLine(Line, true);
  --gState.InlineDepth;
  return result;
}

}  // namespace detail

using namespace detail;

namespace {

// How often a run looks at the window's messages: soon enough that Ctrl+Break and a close
// request are taken at once, seldom enough that the looks cost a loop next to nothing.
constexpr auto kLookEvery = std::chrono::milliseconds(20);

// Raised by the ticker of the run: a clock read at every line would cost a loop of simple
// lines several per cent.
std::atomic<bool> gLookDue{false};

// Raises gLookDue every kLookEvery until the returned thread is dropped. Without a thread
// the run goes on unlooked at, rather than the program ending with the author's work.
std::jthread StartTicker() {
  try {
    return std::jthread([](std::stop_token stop) {
      std::mutex mutex;
      std::condition_variable_any sleeper;
      std::unique_lock lock(mutex);
      while (!sleeper.wait_for(lock, stop, kLookEvery, [&] { return stop.stop_requested(); }))
        gLookDue.store(true, std::memory_order_relaxed);
    });
  } catch (const std::system_error& e) {
    diag::Report("script run: the window's messages wait for its end", e.what());
    return {};
  }
}

}  // namespace

bool detail::StopAsked() {
  // A break already seen (by a wait it gave up) stops the run before the next line, whether or
  // not a look is due.
  if (KrCrt::BreakRequested) return true;
  if (!gLookDue.load(std::memory_order_relaxed)) return false;
  gLookDue.store(false, std::memory_order_relaxed);
  KrCrt::PumpAllMessages();
  return KrCrt::BreakRequested;
}

int RunScript(const std::string& FileName, const std::string& StartLabel, int& LastLine) {
  if (!LoadScript(FileName)) return ScriptFileNotLoaded;
  ResetRunState();
  KrCrt::ClearBreakRequest();  // a Ctrl+Break before the run is not meant for it
  int result;
  if (!StartLabel.empty() && !FindScriptLabel(StartLabel)) {
    result = ScriptLabelNotFound;
  } else {
    const std::jthread ticker = StartTicker();
    const bool cutsShort = KrCrt::SetBreakCutsShort(true);
    bool stopped = false;
    while (CurrentScriptLine <= ScriptLineCount() && !ScriptTerminated && !ScriptFailed) {
      if (StopAsked()) {
        stopped = true;
        break;
      }
      // A copy: a command may load another script over the one running.
      const std::string line = ScriptLine(CurrentScriptLine);
      ExecuteScriptLine(line, false);
      if (!ScriptTerminated && !ScriptFailed) ++CurrentScriptLine;
    }
    KrCrt::SetBreakCutsShort(cutsShort);
    // A command fails when its wait gave up for the break.
    if (ScriptFailed && KrCrt::BreakRequested) stopped = true;
    result = stopped ? ScriptStopped : ScriptFailed ? ScriptCommandFailed : ScriptRunOk;
  }
  ClearScriptLines();
  LastLine = CurrentScriptLine;
  return result;
}

int RunScriptWithHost(const std::string& FileName, TScriptHostCallback Host, int& LastLine) {
  gState.ScriptHostCallback = Host;
  const int result = RunScript(FileName, "", LastLine);
  gState.ScriptHostCallback = nullptr;
  return result;
}

void ResetScriptInterpreter() {
  ResetRunState();
  gState.ScriptHostCallback = nullptr;
  ClearScriptVariables();
  CloseAllChannels();
  ScriptTerminated = true;  // every run clears it again
  KrCrt::PauseMs(1);
  uint16_t year, month, day, weekday, hour, minute, second, hundredths;
  KrCrt::GetTodayDate(year, month, day, weekday);
  KrCrt::GetNowTime(hour, minute, second, hundredths);
  gState.ScriptClockBase.Weekday = weekday;
  gState.ScriptClockBase.Centiseconds = ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

void ResetForTests() {
  detail::gState = detail::TState{};
  // The variables and channels, and the clock base taken from the time of the reset.
  ResetScriptInterpreter();
  ResetFilesForTests();
  ResetDevicesForTests();
  krinet::ResetForTests();
  ClearScriptLines();
}

}  // namespace krscript
