// The media control interface: command strings such as "open \"c:\\sons\\a b.wav\" alias x",
// "play x from 0 notify", "status x mode", "stop x", "close x" or "play c:\\sons\\a.wav".
//
// A real interpreter: a tokenizer that honours double quotes, verbs and keywords in any
// letter case, a table of open devices keyed by alias, replies as text and error codes as
// numbers. Each device drives one player: libmpv for sound and video (video drawn into the
// console window's framebuffer), the MIDI synthesiser for .mid and .rmi, a fake in tests.
// Notices (MM_MCINOTIFY, wParam one of the Notify codes, lParam the device id) go through
// the message queue; the queued notices of a device are dropped when it is closed, so none
// arrives from a device closed or reopened since. An open does not wait for its file to load
// (sound, video or MIDI, which is read and checked on a thread of its own): it returns once
// the load has begun,
// and a file that turns out not to play ends the play that asked for a notice with
// NotifyFailure. A command that needs the length of a file still loading (status length or
// position, a play from or to a position, a seek) waits for the load a moment, at most 15 ms, and
// answers without it after that. Every pump and wait keeps the devices going (loads, video
// frames, ends). Each command is traced in the test mode ("media <command>"), whose players
// (TestPlayers) load every file before an open returns and end as soon as they start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace media {

// Error codes; 0 is success, the others keep the numbers of the classic interface.
enum : int {
  NoError = 0,
  ErrInvalidDeviceId = 257,  // the alias names no open device
  ErrUnrecognizedKeyword = 259,
  ErrUnrecognizedCommand = 261,
  ErrHardware = 262,  // the player failed
  ErrMissingCommandString = 267,
  ErrMissingStringArgument = 269,
  ErrBadInteger = 270,
  ErrMissingParameter = 273,
  ErrUnsupportedFunction = 274,
  ErrFileNotFound = 275,
  ErrExtensionNotFound = 281,  // no device type for the file's extension
  ErrOutOfRange = 282,
  ErrMissingDeviceName = 292,
  ErrDuplicateAlias = 289,
  ErrBadTimeFormat = 293,
  ErrNoClosingQuote = 294,
  ErrInvalidFile = 296,  // the file cannot be played
  ErrNoWindow = 346,
};

// The wParam of a notice.
enum : uintptr_t {
  NotifySuccessful = 1,
  NotifySuperseded = 2,
  NotifyAborted = 4,
  NotifyFailure = 8,
};

enum class TDeviceType { WaveAudio, Sequencer, Audio, Video };

// Sends one command string (Windows-1252) and returns its error code. Reply receives the
// text the command answers ("playing", "1500", "true"; empty for most). NotifyWindow is the
// window that asked for notices (the console's handle); with 0, "notify" asks for nothing.
int SendCommand(std::string_view Command, std::string& Reply, uintptr_t NotifyWindow = 0);

// Begins loading a sound file (a drive path; no video) into an idle player, which keeps it
// for the next open of that file: that open finds it loaded, and its play starts at once.
// For a sound the program is about to need. A missing file is left alone; a load that fails
// says why as an open's does, and the open of that file then fails as a late failure does.
void PreloadFile(std::string_view Element);

// The words of a command string: blanks separate them, double quotes group (and are
// dropped); nothing for a quote that is never closed.
std::optional<std::vector<std::string>> Tokenize(std::string_view Command);
// The device type a file's extension gives (wav; mid, rmi; mp3, wma; mpg, mpeg, mp4, avi,
// wmv), in any letter case.
std::optional<TDeviceType> TypeOfFile(std::string_view FileName);

// ---- players, for the backends ----

enum class TLoadState { Loading, Ready, Failed };

// A player plays one file at a time. Opening never waits for the file: Load starts it and
// returns, and the player loads it while the program goes on; what is asked of it meanwhile
// (play, pause, seek) takes effect once it is loaded. A device that is closed gives its
// player back for the next open, so that no open pays for starting a player again.
class TPlayer {
 public:
  virtual ~TPlayer() = default;
  // Starts loading an existing file (host path). The error is one found at once; a file
  // that turns out not to play makes the state Failed later.
  virtual int Load(const std::string& HostPath, TDeviceType Type) = 0;
  virtual TLoadState LoadState() { return TLoadState::Ready; }
  // Waits at most Ms for a load in progress to end.
  virtual void AwaitLoad(uint32_t) {}
  // Puts the file away: the sound stops at once, and the player can load another.
  virtual void Unload() = 0;
  virtual uint32_t LengthMs() = 0;  // 0 while unknown
  virtual uint32_t PositionMs() = 0;
  virtual void Seek(uint32_t Ms) = 0;
  virtual void Play() = 0;  // from the position
  virtual void Pause() = 0;
  virtual bool AtEnd() = 0;  // playing has reached the end of the file
  // Video: the rectangle of the console window the frames fill.
  virtual void SetVideoArea(window::Rect) {}
  // Called by every pump and wait while the device is open.
  virtual void Update() {}
};

class TBackend {
 public:
  virtual ~TBackend() = default;
  // A player for files of that type, with nothing loaded.
  virtual std::unique_ptr<TPlayer> NewPlayer(TDeviceType Type) = 0;
  // What the players of the run (UseBackend) ask of every device, whichever backend made
  // its player: their sound goes nowhere; an open waits for its file; a play ends as soon as
  // it starts.
  virtual bool Silent() const { return false; }
  virtual bool AwaitsLoads() const { return false; }
  virtual bool EndsAtOnce() const { return false; }
};

// libmpv for sound and video, the synthesiser for MIDI.
TBackend& RealPlayers();
// The test mode's: the real players, silent, each open waiting for its file, every play
// ending as soon as it starts, so that nothing waits for media.
TBackend& TestPlayers();
// The players of the run, chosen at start-up (the real ones until then).
void UseBackend(TBackend& Backend);

// Test hook: every open goes to Backend (nullptr: the real players again).
void SetBackendForTests(TBackend* Backend);
// Closes every device. Call it after messages::ResetForTests.
void ResetForTests();

}  // namespace media
