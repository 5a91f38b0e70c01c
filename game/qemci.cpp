/*
 * Controls the place's background media and the current slide's media by building text commands
 * and sending them to the media layer, with the console window as owner. Each of the two streams
 * has its own alias, so one can be opened, played, stopped and closed without touching the other.
 * A file name holding a double quote is refused, and a name without a folder is taken from the
 * current folder. Only the slide stream tracks its end: PlaySlideMedia installs a console notify
 * hook that clears the playing flag, and StopSlideMedia removes it.
 */
#include "game/qemci.h"

#include <string>

#include "console/KrCrt.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/text.h"

namespace qemci {

namespace {

constexpr std::string_view kPlaceAlias = "midiaLugar";
constexpr std::string_view kSlideAlias = "midiaSlide";
// These are compared with the upper-cased extension, so "clip.mp4" counts as video.
constexpr std::string_view kVideoExtensions[] = {"MPG", "MPEG", "MP4", "AVI", "WMV"};

struct TState {
  bool SlideMediaPlaying = false;
};
TState gState;

// A name without a folder is in the current folder.
std::string InCurrentFolder(std::string_view name) {
  // A name with either slash is already a path. Otherwise a backslash is added when the folder
  // lacks one, so folder "C:\jogos" and "a.wav" give "C:\jogos\a.wav".
  if (name.find_first_of("\\/") != std::string_view::npos) return std::string(name);
  std::string folder = files::CurrentFolder();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder + std::string(name);
}

// A double quote inside a name would end the quoted name early and let the rest of the
// name be read as the command's own words.
bool Refused(std::string_view name) { return name.find('"') != std::string_view::npos; }

std::string Extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  // The text after the last dot is taken, so "a.b.mp4" gives "MP4". A name with no dot gives an
  // empty string, which matches no video extension.
  return dot == std::string_view::npos ? std::string() : text::UpperAscii(name.substr(dot + 1));
}

bool IsVideo(std::string_view name) {
  std::string ext = Extension(name);
  for (std::string_view v : kVideoExtensions)
    if (ext == v) return true;
  return false;
}

void Send(std::string_view a, std::string_view b) { SendMciCommand(std::string(a) + std::string(b)); }

// Any notification, whatever its arguments, ends the playing state.
void SlideMediaNotify(uintptr_t, uintptr_t, intptr_t) { gState.SlideMediaPlaying = false; }

// The video fills the console window's client area.
void AttachSlideVideo() {
  Send("window midiaSlide handle ", std::to_string(KrCrt::ConsoleWindow));
  Send("put midiaSlide destination", "");
}

}  // namespace

int SendMciCommand(std::string_view Command) {
  std::string reply;
  return media::SendCommand(Command, reply, KrCrt::ConsoleWindow);
}

void PlayPlaceMedia(std::string_view FileName) {
  std::string_view name = text::Trim(FileName);
  if (Refused(name)) return;
  std::string quoted = "\"" + InCurrentFolder(name) + "\"";
  Send("open " + quoted + " alias ", kPlaceAlias);
  Send("play ", kPlaceAlias);
}

void PreloadPlaceMedia(std::string_view FileName) {
  std::string_view name = text::Trim(FileName);
  if (!name.empty() && !Refused(name)) media::PreloadFile(InCurrentFolder(name));
}

void StopPlaceMedia() {
  Send("stop ", kPlaceAlias);
  Send("close ", kPlaceAlias);
}

void PlaySlideMedia(std::string_view FileName) {
  std::string_view name = text::Trim(FileName);
  if (Refused(name)) {
    gState.SlideMediaPlaying = false;
    return;
  }
  std::string path = InCurrentFolder(name);
  // Only a path holding a blank is quoted here.
  if (path.find(' ') != std::string::npos) path = "\"" + path + "\"";
  if (SendMciCommand("open " + path + " alias " + std::string(kSlideAlias)) != media::NoError) {
    gState.SlideMediaPlaying = false;
    return;
  }
  // The hook is installed only once the open has succeeded. The flag is set before play is sent,
  // so an early end notice cannot be overwritten by it.
  KrCrt::MciNotifyHook.Proc = SlideMediaNotify;
  KrCrt::MciNotifyHook.Installed = true;
  gState.SlideMediaPlaying = true;
  if (IsVideo(name)) AttachSlideVideo();
  Send("play midiaSlide", " notify");
}

void StopSlideMedia() {
  gState.SlideMediaPlaying = false;
  // The hook is removed before stop and close are sent.
  KrCrt::MciNotifyHook.Installed = false;
  Send("stop ", kSlideAlias);
  Send("close ", kSlideAlias);
}

bool SlideMediaPlaying() { return gState.SlideMediaPlaying; }

void ResetForTests() { gState = TState{}; }

}  // namespace qemci
