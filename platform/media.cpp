#include "platform/media.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/files.h"
#include "platform/mediaplayers.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"

namespace media {

namespace {

enum class TMode { Stopped, Playing, Paused };

struct TDevice {
  uint32_t Id = 0;
  TDeviceType Type = TDeviceType::Audio;
  std::unique_ptr<TPlayer> Player;
  TMode Mode = TMode::Stopped;
  uintptr_t NotifyWindow = 0;  // a play's notice is owed to it while nonzero
  std::optional<uint32_t> To;  // where the play in progress stops
  bool AutoOpened = false;     // opened by "play <file>", closed when that play ends
};

// Players of closed devices kept for the next opens: at most this many.
constexpr std::size_t kIdlePlayers = 4;
// The longest a command waits for a file still loading before it answers without it.
constexpr uint32_t kAnswerWaitMs = 15;
// Where the players say so, an open waits for its file, so that every run goes the same way.
constexpr uint32_t kAwaitedLoadMs = 10000;

struct TIdlePlayer {
  TDeviceType Type;
  std::unique_ptr<TPlayer> Player;
  std::string Preloaded;  // the file it was given by PreloadFile, which it holds ready
};

struct TState {
  std::map<std::string, TDevice> Devices;  // by upper-cased alias
  std::vector<TIdlePlayer> Idle;           // the most recently closed last
  uint32_t LastId = 0;
  uint32_t LastFailedPlay = 0;  // the device whose file last turned out not to play
  bool Polling = false;         // the idle task is installed
};
TState gState;
// Outside the record: the players of the run are chosen once, at start-up; the test backend
// is chosen for as long as its owner lives (a fake sets it on construction and clears it when
// it goes), across the resets of the tests.
TBackend* gBackend = &RealPlayers();
TBackend* gTestBackend = nullptr;

// What a command was given: its words after the verb and device, and its flags.
struct TArgs {
  std::vector<std::string> Words;
  bool Wait = false;
  bool Notify = false;
  uintptr_t Window = 0;
};

std::string Key(std::string_view alias) { return text::UpperAscii(alias); }
bool Is(std::string_view word, std::string_view keyword) { return text::EqualNoCase(word, keyword); }

void PostNotice(uint32_t id, uintptr_t code) { messages::Post(messages::MM_MCINOTIFY, code, id); }

// The notice owed to the play in progress, if any.
void SettleNotice(TDevice& d, uintptr_t code) {
  if (d.NotifyWindow) PostNotice(d.Id, code);
  d.NotifyWindow = 0;
}

void DropQueuedNotices(uint32_t id) {
  messages::Discard([id](const messages::Message& m) {
    return m.msg == messages::MM_MCINOTIFY && m.lParam == static_cast<intptr_t>(id);
  });
}

void Poll();

// The console window's whole client area.
window::Rect ClientArea() {
  window::Rect r = window::WindowRect();
  return window::Rect{0, 0, r.w, r.h};
}

void EnsurePolling() {
  if (gState.Polling) return;
  gState.Polling = true;
  messages::AddPauseTask(Poll);
}

bool Midi(TDeviceType type) { return type == TDeviceType::Sequencer; }

// A player for the file (host path): an idle one of the kind, else a new one. Of the idle
// ones, the player that preloaded the file (Preloaded says so), else one without a preload,
// the last closed first, else one that preloaded another file, the oldest first.
std::unique_ptr<TPlayer> TakePlayer(TDeviceType type, const std::string& hostPath,
                                    bool& preloaded) {
  auto& idle = gState.Idle;
  auto ofKind = [type](const TIdlePlayer& p) { return Midi(p.Type) == Midi(type); };
  auto take = [&idle](std::vector<TIdlePlayer>::iterator it) {
    auto player = std::move(it->Player);
    idle.erase(it);
    return player;
  };
  auto it = std::find_if(idle.begin(), idle.end(),
                         [&](const TIdlePlayer& p) { return ofKind(p) && p.Preloaded == hostPath; });
  preloaded = it != idle.end();
  if (preloaded) return take(it);
  auto spare = std::find_if(idle.rbegin(), idle.rend(),
                            [&](const TIdlePlayer& p) { return ofKind(p) && p.Preloaded.empty(); });
  if (spare != idle.rend()) return take(std::next(spare).base());
  it = std::find_if(idle.begin(), idle.end(), ofKind);
  if (it != idle.end()) return take(it);
  return (gTestBackend ? gTestBackend : gBackend)->NewPlayer(type);
}

void KeepIdle(TIdlePlayer idle) {
  gState.Idle.push_back(std::move(idle));
  if (gState.Idle.size() > kIdlePlayers) gState.Idle.erase(gState.Idle.begin());
}

// The player waits, with nothing loaded, for the next open of its kind.
void GiveBack(TDeviceType type, std::unique_ptr<TPlayer> player) {
  player->Unload();
  KeepIdle({type, std::move(player), {}});
}

using TDeviceIt = std::map<std::string, TDevice>::iterator;

// The device goes and its player waits for the next open. DropNotices: a close asked for,
// whose device owes nobody anything any more; a device that ends by itself keeps its last.
TDeviceIt CloseDevice(TDeviceIt it, bool dropNotices) {
  TDevice& d = it->second;
  if (dropNotices) DropQueuedNotices(d.Id);
  GiveBack(d.Type, std::move(d.Player));
  return gState.Devices.erase(it);
}

bool Loaded(TDevice& d) { return d.Player->LoadState() == TLoadState::Ready; }
bool Failed(TDevice& d) { return d.Player->LoadState() == TLoadState::Failed; }

// The length, waiting a moment for a file still loading; nothing while it is unknown.
std::optional<uint32_t> KnownLength(TDevice& d) {
  if (d.Player->LoadState() == TLoadState::Loading) d.Player->AwaitLoad(kAnswerWaitMs);
  if (!Loaded(d)) return std::nullopt;
  return d.Player->LengthMs();
}

// A play ends: at the end of the file, where "to" said, or when the file turns out not to
// play.
void Poll() {
  for (TIdlePlayer& idle : gState.Idle)
    if (!idle.Preloaded.empty()) idle.Player->Update();  // its load goes on
  for (auto it = gState.Devices.begin(); it != gState.Devices.end();) {
    TDevice& d = it->second;
    d.Player->Update();
    // The synthesiser and video frames wake nobody: a play is looked at every few ms.
    if (d.Mode == TMode::Playing) messages::PollSoon();
    bool failed = d.Mode == TMode::Playing && Failed(d);
    bool ended = d.Mode == TMode::Playing && Loaded(d) &&
                 (d.Player->AtEnd() || (d.To && d.Player->PositionMs() >= *d.To));
    if (!ended && !failed) {
      ++it;
      continue;
    }
    if (ended && !d.Player->AtEnd()) d.Player->Pause();
    d.Mode = TMode::Stopped;
    d.To.reset();
    if (failed) gState.LastFailedPlay = d.Id;
    SettleNotice(d, failed ? NotifyFailure : NotifySuccessful);
    it = d.AutoOpened ? CloseDevice(it, false) : std::next(it);
  }
}

std::optional<TDeviceType> TypeNamed(std::string_view name, std::string_view file) {
  if (Is(name, "waveaudio")) return TDeviceType::WaveAudio;
  if (Is(name, "sequencer")) return TDeviceType::Sequencer;
  if (Is(name, "avivideo")) return TDeviceType::Video;
  if (Is(name, "mpegvideo")) {
    auto byFile = TypeOfFile(file);
    return byFile == TDeviceType::Video ? TDeviceType::Video : TDeviceType::Audio;
  }
  return std::nullopt;
}

int OpenDevice(const std::string& element, const std::string& alias,
               std::optional<TDeviceType> type, bool autoOpened) {
  if (gState.Devices.count(Key(alias))) return ErrDuplicateAlias;
  if (!type) type = TypeOfFile(element);
  if (!type) return ErrExtensionNotFound;
  if (!files::FileExists(element)) return ErrFileNotFound;
  std::string hostPath = files::HostPath(element);
  bool preloaded = false;
  auto player = TakePlayer(*type, hostPath, preloaded);
  if (!player) return ErrHardware;
  int error = preloaded ? NoError : player->Load(hostPath, *type);
  if (!error && gBackend->AwaitsLoads()) {
    player->AwaitLoad(kAwaitedLoadMs);
    if (player->LoadState() != TLoadState::Ready) error = ErrInvalidFile;
  }
  if (error) {
    GiveBack(*type, std::move(player));
    return error;
  }
  TDevice d;
  d.Id = ++gState.LastId;
  d.Type = *type;
  d.Player = std::move(player);
  d.AutoOpened = autoOpened;
  if (d.Type == TDeviceType::Video) d.Player->SetVideoArea(ClientArea());
  gState.Devices.emplace(Key(alias), std::move(d));
  EnsurePolling();
  return NoError;
}

// open <file> [type <name>] [alias <alias>] [shareable]
int CmdOpen(const std::string& element, const TArgs& a) {
  std::string alias = element;
  std::optional<TDeviceType> type;
  const auto& w = a.Words;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (Is(w[i], "shareable")) continue;
    bool takesValue = Is(w[i], "alias") || Is(w[i], "type");
    if (!takesValue) return ErrUnrecognizedKeyword;
    if (i + 1 >= w.size()) return ErrMissingStringArgument;
    if (Is(w[i], "alias")) {
      alias = w[++i];
    } else {
      type = TypeNamed(w[++i], element);
      if (!type) return ErrInvalidFile;
    }
  }
  int error = OpenDevice(element, alias, type, false);
  if (!error && a.Notify && a.Window) PostNotice(gState.Devices.at(Key(alias)).Id, NotifySuccessful);
  return error;
}

int CmdStop(TDevice& d) {
  d.Player->Pause();
  d.Mode = TMode::Stopped;
  d.To.reset();
  SettleNotice(d, NotifyAborted);
  return NoError;
}

// The messages that come meanwhile are handled, as by every other wait: keys go to the key
// queue, the window is painted and can be closed. The error is the file's when it turns out
// not to play. Ctrl+Break ends the wait and the play (its notice: aborted), a device opened
// by the file's name closing as at the play's end; the break itself goes to the window.
int WaitForEnd(const std::string& key) {
  uint32_t id = gState.Devices.at(key).Id;
  const uint64_t breaks = messages::BreakKeysHandled();
  for (;;) {
    auto it = gState.Devices.find(key);
    if (it == gState.Devices.end() || it->second.Id != id || it->second.Mode != TMode::Playing)
      return gState.LastFailedPlay == id ? ErrInvalidFile : NoError;
    if (messages::BreakKeysHandled() != breaks) {
      CmdStop(it->second);
      if (it->second.AutoOpened) CloseDevice(it, false);
      return NoError;
    }
    messages::WaitMessage();  // runs the idle tasks, so the play can end
    messages::PumpAll();
  }
}

std::optional<uint32_t> Number(std::string_view word) {
  auto n = text::ParseInt(word);
  if (!n.complete || n.value < 0) return std::nullopt;
  return static_cast<uint32_t>(n.value);
}

// play <alias> [from <ms>] [to <ms>]
int CmdPlay(const std::string& key, TDevice& d, const TArgs& a) {
  std::optional<uint32_t> from, to;
  const auto& w = a.Words;
  for (std::size_t i = 0; i < w.size(); i += 2) {
    if (!Is(w[i], "from") && !Is(w[i], "to")) return ErrUnrecognizedKeyword;
    if (i + 1 >= w.size()) return ErrMissingParameter;
    auto n = Number(w[i + 1]);
    if (!n) return ErrBadInteger;
    (Is(w[i], "from") ? from : to) = n;
  }
  if (from && to && *to < *from) return ErrOutOfRange;
  if (from || to) {
    auto length = KnownLength(d);
    if (length && ((from && *from > *length) || (to && *to > *length))) return ErrOutOfRange;
  }
  SettleNotice(d, NotifySuperseded);
  if (Failed(d)) {  // the file turned out not to play
    if (a.Notify && a.Window) PostNotice(d.Id, NotifyFailure);
    if (d.AutoOpened) CloseDevice(gState.Devices.find(key), false);
    return ErrInvalidFile;
  }
  if (from) d.Player->Seek(*from);
  d.To = to;
  if (a.Notify) d.NotifyWindow = a.Window;
  d.Mode = TMode::Playing;
  if (gBackend->EndsAtOnce()) {  // nothing waits for media
    d.Mode = TMode::Stopped;
    d.To.reset();
    SettleNotice(d, NotifySuccessful);
    if (d.AutoOpened) CloseDevice(gState.Devices.find(key), false);
    return NoError;
  }
  d.Player->Play();
  return a.Wait ? WaitForEnd(key) : NoError;
}

// seek <alias> to <ms> | to start | to end
int CmdSeek(TDevice& d, const TArgs& a) {
  const auto& w = a.Words;
  if (w.empty() || w.size() > 2) return ErrMissingParameter;
  uint32_t to = 0;
  std::string_view target = w.size() == 2 && Is(w[0], "to") ? w[1] : w[0];
  if (Is(target, "end")) {
    to = KnownLength(d).value_or(UINT32_MAX);  // a player still loading seeks to its end
  } else if (!Is(target, "start")) {
    if (w.size() != 2 || !Is(w[0], "to")) return ErrUnrecognizedKeyword;
    auto n = Number(target);
    if (!n) return ErrBadInteger;
    auto length = KnownLength(d);
    if (length && *n > *length) return ErrOutOfRange;
    to = *n;
  }
  CmdStop(d);
  d.Player->Seek(to);
  return NoError;
}

// status <alias> mode | length | position | ready | time format
int CmdStatus(TDevice& d, const TArgs& a, std::string& reply) {
  const auto& w = a.Words;
  if (w.empty()) return ErrMissingParameter;
  if (w.size() == 2 && Is(w[0], "time") && Is(w[1], "format")) {
    reply = "milliseconds";
    return NoError;
  }
  if (w.size() != 1) return ErrUnrecognizedKeyword;
  if (Is(w[0], "mode")) {
    reply = d.Mode == TMode::Playing ? "playing" : d.Mode == TMode::Paused ? "paused" : "stopped";
  } else if (Is(w[0], "length")) {
    reply = std::to_string(KnownLength(d).value_or(0));
  } else if (Is(w[0], "position")) {
    auto length = KnownLength(d);
    reply = std::to_string(length ? std::min(d.Player->PositionMs(), *length) : 0);
  } else if (Is(w[0], "ready")) {
    reply = Loaded(d) ? "true" : "false";
  } else {
    return ErrUnrecognizedKeyword;
  }
  return NoError;
}

// set <alias> time format milliseconds | ms
int CmdSet(const TArgs& a) {
  const auto& w = a.Words;
  if (w.size() < 2 || !Is(w[0], "time") || !Is(w[1], "format")) return ErrUnrecognizedKeyword;
  if (w.size() != 3) return ErrMissingParameter;
  return Is(w[2], "milliseconds") || Is(w[2], "ms") ? NoError : ErrBadTimeFormat;
}

// window <alias> handle <console window> | handle default
int CmdWindow(TDevice& d, const TArgs& a) {
  if (d.Type != TDeviceType::Video) return ErrUnsupportedFunction;
  const auto& w = a.Words;
  if (w.size() != 2 || !Is(w[0], "handle")) return ErrMissingParameter;
  if (Is(w[1], "default")) return NoError;  // the console window is the only window there is
  auto n = text::ParseInt(w[1]);
  if (!n.complete) return ErrBadInteger;
  if (!window::Exists() || static_cast<uintptr_t>(n.value) != window::Handle()) return ErrNoWindow;
  return NoError;
}

// put <alias> destination [at <x> <y> <width> <height>]
int CmdPut(TDevice& d, const TArgs& a) {
  if (d.Type != TDeviceType::Video) return ErrUnsupportedFunction;
  const auto& w = a.Words;
  if (w.empty() || !Is(w[0], "destination")) return ErrUnrecognizedKeyword;
  window::Rect area = ClientArea();
  if (w.size() > 1) {
    if (w.size() != 6 || !Is(w[1], "at")) return ErrMissingParameter;
    int v[4];
    for (int i = 0; i < 4; ++i) {
      auto n = text::ParseInt(w[2 + i]);
      if (!n.complete) return ErrBadInteger;
      v[i] = n.value;
    }
    area = window::Rect{v[0], v[1], v[2], v[3]};
  }
  d.Player->SetVideoArea(area);
  return NoError;
}

int CmdClose(const std::string& name) {
  if (Is(name, "all")) {
    for (auto it = gState.Devices.begin(); it != gState.Devices.end();) it = CloseDevice(it, true);
    return NoError;
  }
  auto it = gState.Devices.find(Key(name));
  if (it == gState.Devices.end()) return ErrInvalidDeviceId;
  CloseDevice(it, true);
  return NoError;
}

int Run(const std::vector<std::string>& words, std::string& reply, uintptr_t window) {
  if (words.empty()) return ErrMissingCommandString;
  const std::string& verb = words[0];
  TArgs a;
  a.Window = window;
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (Is(words[i], "wait"))
      a.Wait = true;
    else if (Is(words[i], "notify"))
      a.Notify = true;
    else
      a.Words.push_back(words[i]);
  }
  constexpr std::string_view kVerbs[] = {"open",   "close", "play",   "stop", "pause",
                                         "resume", "seek",  "status", "set",  "window", "put"};
  if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&](auto v) { return Is(verb, v); }))
    return ErrUnrecognizedCommand;
  if (words.size() < 2) return ErrMissingDeviceName;
  const std::string& name = words[1];
  if (Is(verb, "open")) return CmdOpen(name, a);
  if (Is(verb, "close")) return CmdClose(name);
  std::string key = Key(name);
  if (Is(verb, "play") && !gState.Devices.count(key)) {
    int error = OpenDevice(name, name, std::nullopt, true);
    if (error) return error;
  }
  auto it = gState.Devices.find(key);
  if (it == gState.Devices.end()) return ErrInvalidDeviceId;
  TDevice& d = it->second;
  int error = NoError;
  if (Is(verb, "play")) return CmdPlay(key, d, a);
  if (Is(verb, "stop")) {
    error = CmdStop(d);
  } else if (Is(verb, "pause")) {
    if (d.Mode == TMode::Playing) {
      d.Player->Pause();
      d.Mode = TMode::Paused;
    }
  } else if (Is(verb, "resume")) {
    if (d.Mode == TMode::Paused) {
      d.Player->Play();
      d.Mode = TMode::Playing;
    }
  } else if (Is(verb, "seek")) {
    error = CmdSeek(d, a);
  } else if (Is(verb, "status")) {
    error = CmdStatus(d, a, reply);
  } else if (Is(verb, "set")) {
    error = CmdSet(a);
  } else if (Is(verb, "window")) {
    error = CmdWindow(d, a);
  } else {
    error = CmdPut(d, a);
  }
  if (!error && a.Notify && window) PostNotice(d.Id, NotifySuccessful);
  return error;
}

class TRealPlayers : public TBackend {
 public:
  std::unique_ptr<TPlayer> NewPlayer(TDeviceType type) override {
    return Midi(type) ? NewMidiPlayer() : NewMpvPlayer();
  }
};

class TTestPlayers : public TRealPlayers {
 public:
  bool Silent() const override { return true; }
  bool AwaitsLoads() const override { return true; }
  bool EndsAtOnce() const override { return true; }
};

}  // namespace

TBackend& RealPlayers() {
  static TRealPlayers backend;
  return backend;
}

TBackend& TestPlayers() {
  static TTestPlayers backend;
  return backend;
}

void UseBackend(TBackend& backend) { gBackend = &backend; }

bool NullAudio() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return gBackend->Silent() || (driver && std::string_view(driver) == "dummy");
}

std::optional<std::vector<std::string>> Tokenize(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (;;) {
    while (i < command.size() && blank(command[i])) ++i;
    if (i >= command.size()) return words;
    std::string word;
    if (command[i] == '"') {
      std::size_t close = command.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word = command.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < command.size() && !blank(command[i])) word += command[i++];
    }
    words.push_back(std::move(word));
  }
}

std::optional<TDeviceType> TypeOfFile(std::string_view name) {
  std::size_t dot = name.rfind('.');
  std::size_t slash = name.find_last_of("\\/");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
    return std::nullopt;
  std::string ext = text::UpperAscii(name.substr(dot + 1));
  if (ext == "WAV") return TDeviceType::WaveAudio;
  if (ext == "MID" || ext == "RMI") return TDeviceType::Sequencer;
  if (ext == "MP3" || ext == "WMA") return TDeviceType::Audio;
  for (std::string_view v : {"MPG", "MPEG", "MP4", "AVI", "WMV"})
    if (ext == v) return TDeviceType::Video;
  return std::nullopt;
}

int SendCommand(std::string_view command, std::string& reply, uintptr_t notifyWindow) {
  reply.clear();
  testmode::Trace("media", command);
  auto words = Tokenize(command);
  if (!words) return ErrNoClosingQuote;
  return Run(*words, reply, notifyWindow);
}

void PreloadFile(std::string_view element) {
  auto type = TypeOfFile(element);
  if (!type || *type == TDeviceType::Video || !files::FileExists(element)) return;
  std::string hostPath = files::HostPath(element);
  bool preloaded = false;
  auto player = TakePlayer(*type, hostPath, preloaded);
  if (!preloaded && (!player || player->Load(hostPath, *type) != NoError)) {
    if (player) GiveBack(*type, std::move(player));
    return;
  }
  KeepIdle({*type, std::move(player), hostPath});
  EnsurePolling();
}

void SetBackendForTests(TBackend* backend) { gTestBackend = backend; }

void ResetForTests() { gState = TState{}; }

}  // namespace media
