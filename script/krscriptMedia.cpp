// The media commands: TOCA plays a file through the media interface, MCI sends it any
// command string. Media errors are the script's own business: both commands go on whatever
// the interface answers.
#include "console/KrCrt.h"
#include "platform/media.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"

namespace krscript::detail {

namespace {

constexpr uint16_t kPlayPollMs = 100;
constexpr std::size_t kReplyMax = 254;  // what a reply to a script may hold

// Sends Command without a notice window; the reply text, empty when the command failed.
std::string Send(const std::string& Command) {
  std::string reply;
  media::SendCommand(Command, reply);
  return reply;
}

// Plays FileName; unless NoWait, until it ends, a key (which is dropped) stops it or Ctrl+Break
// cuts the wait short. A name holding a double quote is not sent: the quote would end the
// quoted name early and let the rest of the name be read as the command's own words.
void PlayMediaFile(const std::string& FileName, bool NoWait) {
  if (FileName.find('"') != std::string::npos) return;
  if (NoWait) {
    Send("play " + FileName);  // the device it opens closes itself when the file ends
    return;
  }
  Send("open \"" + FileName + "\" alias myfile");
  Send("play myfile");
  // The status comes first: once the media has ended no key is polled for, so a test key
  // script gives none to a sound that is already over.
  do {
    KrCrt::PauseMs(kPlayPollMs);
  } while (Send("status myfile mode") == "playing" && !KrCrt::PollKeyWaiting() &&
           !KrCrt::BreakCutsShort());
  krwin::FlushKeyboard();
  Send("stop myfile");
  Send("close myfile");
}

}  // namespace

bool CmdPlay(std::string_view Args) {
  const bool noWait = TakeTrailingAmpersand(Args);
  std::string name;
  if (!ParseOperand(Args, name) || !Args.empty()) return false;
  PlayMediaFile(name, noWait);
  // A medium that Ctrl+Break stopped makes the command fail, and the run stops there.
  return !KrCrt::BreakRequested;
}

bool CmdMci(std::string_view Args) {
  uint8_t slot;
  std::string command;
  if (!ParseVariableRef(Args, slot) || !ParseOperand(Args, command) || !Args.empty())
    return false;
  std::string reply = Send(command);
  if (reply.size() > kReplyMax) reply.resize(kReplyMax);
  ScriptVariable(slot) = reply;
  return true;
}

}  // namespace krscript::detail
