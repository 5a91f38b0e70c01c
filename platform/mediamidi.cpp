// The MIDI player: libfluidsynth with Debian's small General MIDI soundfont, mixed into the
// sound layer's one device. Where no device plays, the synthesiser is rendered on the
// clock into nothing, so that a file still takes its time and ends. A load does not hold the
// caller: the synthesiser and its soundfont start on a thread of their own when the player is
// made, and each file is read and checked on a thread of its own; what is asked meanwhile
// (play, pause, seek) happens once both are there. Two calls wait: AwaitLoad, at most as long
// as it is told, and the destructor, until the synthesiser's start and the reads still under
// way have ended (a future of std::async joins its thread; a read stops at 64 MB).
// libfluidsynth is loaded by the first synthesiser's start, not with the program.
#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <vector>

#include "platform/audio.h"
#include "platform/diag.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/mediaplayers.h"
#include "platform/messages.h"

namespace media {

namespace {

constexpr const char* kSoundfonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
// A MIDI file is read whole: larger ones are refused unread, as pictures are.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;
// The synthesiser's player holds about 50 bytes for each event of a file and reads them all
// when the file starts: more than this many are refused (an ordinary song has some 10,000).
constexpr std::size_t kMostEvents = 2'000'000;

uint32_t Be(const std::string& s, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The times of a standard MIDI file: its tempo changes and its last tick.
struct TTempoMap {
  uint32_t Division = 96;  // ticks per quarter note
  double MsPerTickSmpte = 0;  // set for SMPTE time division
  std::vector<std::pair<uint32_t, uint32_t>> Tempi;  // (tick, microseconds per quarter)
  uint32_t LastTick = 0;
  std::size_t Size = 0;  // the bytes of the header and of the tracks the header counts
  std::size_t Events = 0;  // counted up to one more than kMostEvents

  // Milliseconds from tick 0 to tick t, or (inverse) the tick reached after ms.
  double ToMs(uint32_t t) const {
    if (MsPerTickSmpte > 0) return t * MsPerTickSmpte;
    double ms = 0;
    uint32_t at = 0, tempo = kDefaultTempo;
    for (const auto& [tick, us] : Tempi) {
      if (tick >= t) break;
      ms += (tick - at) * tempo / 1000.0 / Division;
      at = tick;
      tempo = us;
    }
    return ms + (t - at) * tempo / 1000.0 / Division;
  }
  uint32_t ToTick(double ms) const {
    uint32_t lo = 0, hi = LastTick;
    while (lo < hi) {  // ToMs grows with the tick
      uint32_t mid = lo + (hi - lo) / 2;
      if (ToMs(mid) < ms)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
};

struct TReader {
  const std::string& s;
  std::size_t at, end;
  bool ok = true;
  uint8_t Byte() {
    if (at < end) return static_cast<uint8_t>(s[at++]);
    ok = false;
    return 0;
  }
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < 4 && ok; ++i) {
      uint8_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return v;
  }
  void Skip(uint32_t n) {
    if (n <= end - at)
      at += n;
    else
      ok = false;
  }
};

// One track's events: the tempo changes and where it ends.
bool ReadTrack(const std::string& s, std::size_t at, std::size_t end, TTempoMap& map) {
  TReader r{s, at, end};
  uint32_t tick = 0;
  uint8_t running = 0;
  while (r.ok && r.at < r.end && map.Events++ < kMostEvents) {
    tick += r.Vlq();
    uint8_t status = r.Byte();
    if (status == 0xFF) {
      uint8_t type = r.Byte();
      uint32_t len = r.Vlq();
      if (type == 0x51 && len == 3 && r.at + 3 <= r.end) map.Tempi.push_back({tick, Be(s, r.at, 3)});
      r.Skip(len);
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      r.Skip(r.Vlq());
    } else {
      if (status < 0x80) {  // running status: this byte is the first data byte
        if (!running) return false;
        --r.at;
        status = running;
      }
      running = status;
      r.Skip((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2);
    }
  }
  map.LastTick = std::max(map.LastTick, tick);
  return r.ok;
}

// The header's tracks are read, as the synthesiser's own player reads them: its number of
// "MTrk" chunks, other chunks between them skipped; what follows them is not part of the music.
std::optional<TTempoMap> ReadTempoMap(const std::string& smf, std::string& why) {
  auto refuse = [&why](const char* cause) {
    why = cause;
    return std::nullopt;
  };
  if (smf.size() < 14 || smf.compare(0, 4, "MThd") != 0 || Be(smf, 4, 4) < 6)
    return refuse("no MThd header");
  TTempoMap map;
  uint32_t tracks = Be(smf, 10, 2);
  uint32_t division = Be(smf, 12, 2);
  if (division & 0x8000) {
    int fps = 256 - static_cast<int>(division >> 8);
    uint32_t perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return refuse("a time division of no use");
    map.MsPerTickSmpte = 1000.0 / (fps * perFrame);
  } else {
    if (division == 0) return refuse("a time division of no use");
    map.Division = division;
  }
  if (tracks == 0) return refuse("no tracks");
  std::size_t at = 8 + std::size_t{Be(smf, 4, 4)};
  for (uint32_t read = 0; read < tracks && map.Events <= kMostEvents;) {
    if (at > smf.size() || smf.size() - at < 8)
      return refuse("fewer tracks than its header counts");
    std::size_t len = Be(smf, at + 4, 4), body = at + 8;
    if (len > smf.size() - body) return refuse("a chunk longer than the rest of the file");
    if (smf.compare(at, 4, "MTrk") == 0) {
      if (!ReadTrack(smf, body, body + len, map))
        return refuse("a track whose events cannot be read");
      ++read;
    }
    at = body + len;
  }
  map.Size = at;
  std::stable_sort(map.Tempi.begin(), map.Tempi.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return map;
}

// A RIFF "RMID" file holds a standard MIDI file in its "data" chunk: the file becomes that
// chunk (nothing, without one). Any other file is left as it is.
void CutToStandardMidi(std::string& file) {
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "RMID") != 0)
    return;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    uint32_t len = static_cast<unsigned char>(file[at + 4]) |
                   (static_cast<unsigned char>(file[at + 5]) << 8) |
                   (static_cast<unsigned char>(file[at + 6]) << 16) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(file[at + 7])) << 24);
    if (len > file.size() - at - 8) break;
    if (file.compare(at, 4, "data") == 0) {
      file.resize(at + 8 + len);
      file.erase(0, at + 8);
      return;
    }
    at += 8 + len + (len & 1);
  }
  file.clear();
}

// A file read and checked: its standard MIDI data, cut to its music, and its times; or why it
// cannot be played.
struct TMidiFile {
  std::string Smf;
  TTempoMap Map;
  std::string Failure;  // empty when the file plays
};

TMidiFile ReadMidiFile(const std::string& path) {
  TMidiFile f;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && static_cast<uintmax_t>(st.st_size) > kLargestFile) {
    f.Failure = "the file is larger than 64 MB";
    return f;
  }
  errno = 0;
  std::optional<std::string> bytes = files::ReadHostFile(path, kLargestFile);
  if (!bytes) {
    // The open's or the read's error; none when the file grew past the bound meanwhile.
    f.Failure = std::string("the file cannot be read: ") +
                (errno != 0 ? std::strerror(errno) : "it grew larger than 64 MB");
    return f;
  }
  f.Smf = std::move(*bytes);
  CutToStandardMidi(f.Smf);
  std::string why;
  std::optional<TTempoMap> map = ReadTempoMap(f.Smf, why);
  if (!map) {
    f.Failure = "not a standard MIDI file: " + why;
    return f;
  }
  if (map->Events > kMostEvents) {
    f.Failure = "more than " + std::to_string(kMostEvents) + " events";
    return f;
  }
  f.Map = std::move(*map);
  f.Smf.resize(f.Map.Size);
  f.Smf.shrink_to_fit();
  return f;
}

// The library of Debian's libfluidsynth3, that of fluidsynth 2.2 on.
constexpr const char* kLibrary = "libfluidsynth.so.3";
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2 && FLUIDSYNTH_VERSION_MINOR >= 2,
              "the API of another libfluidsynth soname");

// Each function of libfluidsynth the player calls is a pointer of the same name, which the
// calls below find before the library's own declaration; LoadFluidsynth fills them.
#define FLUID_FUNCTIONS(X)                                                                    \
  X(fluid_set_log_function) X(new_fluid_settings) X(fluid_settings_setnum)                    \
  X(delete_fluid_settings) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)     \
  X(fluid_synth_write_s16) X(fluid_synth_all_notes_off) X(new_fluid_player)                   \
  X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop)    \
  X(fluid_player_seek) X(fluid_player_get_status) X(fluid_player_get_current_tick)
FLUID_FUNCTIONS(DYNLIB_POINTER)

// Loads libfluidsynth on the first call, quiet (its messages are not the program's); false,
// with the loader's reason in Why, when it cannot be loaded or lacks a function.
bool LoadFluidsynth(std::string& why) {
  static const dynlib::TLoaded fluid = [] {
    dynlib::TLoaded loaded = dynlib::LoadSystem(kLibrary, {FLUID_FUNCTIONS(DYNLIB_ENTRY)});
    if (loaded.Loaded)
      for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    return loaded;
  }();
  if (!fluid.Loaded) why = "the synthesiser's library cannot be loaded: " + fluid.Failure;
  return fluid.Loaded;
}

// The synthesiser with its soundfont, or why it cannot start.
struct TSynth {
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  std::string Failure;
};

TSynth StartSynth() {
  TSynth s;
  if (!LoadFluidsynth(s.Failure)) return s;
  s.Settings = new_fluid_settings();
  if (s.Settings) fluid_settings_setnum(s.Settings, "synth.sample-rate", audio::DeviceRate());
  s.Synth = s.Settings ? new_fluid_synth(s.Settings) : nullptr;
  if (!s.Synth) {
    s.Failure = "the synthesiser cannot start";
    return s;
  }
  for (const char* sf : kSoundfonts) {
    struct stat st;
    if (::stat(sf, &st) == 0 && fluid_synth_sfload(s.Synth, sf, 1) != FLUID_FAILED) return s;
  }
  delete_fluid_synth(s.Synth);
  s.Synth = nullptr;
  s.Failure = "no General MIDI soundfont (package timgm6mb-soundfont)";
  return s;
}

template <typename T>
bool Done(const std::future<T>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class TMidiPlayer : public TPlayer {
 public:
  TMidiPlayer() : starting_(std::async(std::launch::async, StartSynth)) {}

  ~TMidiPlayer() override {
    audio::RemoveMixSource(this);
    if (starting_.valid()) TakeSynth();
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  int Load(const std::string& path, TDeviceType) override {
    Unload();
    if (!synth_ && !starting_.valid()) return ErrHardware;  // the synthesiser did not start
    name_ = path.substr(path.rfind('/') + 1);
    reading_ = std::async(std::launch::async, ReadMidiFile, path);
    state_ = TLoadState::Loading;
    return NoError;
  }

  TLoadState LoadState() override {
    Settle();
    return state_;
  }

  void AwaitLoad(uint32_t ms) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (starting_.valid()) starting_.wait_until(until);
    if (reading_.valid()) reading_.wait_until(until);
    Settle();
  }

  // A file still being read is left to its thread, which ends by itself.
  void Unload() override {
    Pause();
    if (player_) delete_fluid_player(player_);
    player_ = nullptr;
    if (reading_.valid()) abandoned_.push_back(std::move(reading_));
    std::erase_if(abandoned_, [](const auto& f) { return Done(f); });
    smf_ = std::string{};
    state_ = TLoadState::Loading;
    playWanted_ = false;
    pendingSeek_.reset();
  }

  uint32_t LengthMs() override {
    return player_ ? static_cast<uint32_t>(map_.ToMs(map_.LastTick)) : 0;
  }
  uint32_t PositionMs() override {
    if (!player_) return 0;
    if (AtEnd()) return LengthMs();
    return static_cast<uint32_t>(map_.ToMs(static_cast<uint32_t>(
        std::max(0, fluid_player_get_current_tick(player_)))));
  }

  void Seek(uint32_t ms) override {
    if (!player_) {
      pendingSeek_ = ms;
      return;
    }
    bool wasPlaying = playing_;
    Pause();
    // A player that is done cannot start again: a fresh one starts where it is told.
    if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) NewPlayer();
    fluid_player_seek(player_, static_cast<int>(map_.ToTick(ms)));
    if (wasPlaying) Play();
  }

  void Play() override {
    if (!player_) {
      playWanted_ = true;
      return;
    }
    if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) NewPlayer();
    fluid_player_play(player_);
    playing_ = true;
    renderedAt_ = messages::NowMs();
    mixed_ = audio::AddMixSource(this, [this](int16_t* out, std::size_t frames) {
      fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    });
  }

  void Pause() override {
    playWanted_ = false;
    audio::RemoveMixSource(this);
    if (playing_) fluid_player_stop(player_);
    if (synth_) fluid_synth_all_notes_off(synth_, -1);
    playing_ = false;
  }

  bool AtEnd() override {
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
  }

  // The null output: the synthesiser runs on the clock when nothing mixes it.
  void Update() override {
    Settle();
    if (!playing_ || mixed_) return;
    uint64_t now = messages::NowMs();
    auto frames = static_cast<std::size_t>((now - renderedAt_) * audio::DeviceRate() / 1000);
    renderedAt_ = now;
    std::vector<int16_t> scratch(2 * std::min<std::size_t>(frames, 4096));
    while (frames > 0) {
      std::size_t n = std::min<std::size_t>(frames, 4096);
      fluid_synth_write_s16(synth_, static_cast<int>(n), scratch.data(), 0, 2, scratch.data(), 1, 2);
      frames -= n;
    }
  }

 private:
  // The synthesiser, once its start has ended (the file in hand then tells why it failed).
  void TakeSynth() {
    TSynth s = starting_.get();
    settings_ = s.Settings;
    synth_ = s.Synth;
    startFailure_ = s.Failure;
  }

  // The file in hand becomes playable once it has been read and the synthesiser is there;
  // what was asked of it meanwhile then happens.
  void Settle() {
    if (state_ != TLoadState::Loading || !reading_.valid()) return;
    if (starting_.valid()) {
      if (!Done(starting_)) return;
      TakeSynth();
    }
    if (!synth_) return Fail(startFailure_);
    if (!Done(reading_)) return;
    TMidiFile file = reading_.get();
    if (!file.Failure.empty()) return Fail(file.Failure);
    smf_ = std::move(file.Smf);
    map_ = std::move(file.Map);
    if (!NewPlayer()) return Fail("the synthesiser cannot read it");
    state_ = TLoadState::Ready;
    bool play = playWanted_;
    if (pendingSeek_) Seek(*pendingSeek_);
    pendingSeek_.reset();
    if (play) Play();
  }

  void Fail(const std::string& why) {
    if (reading_.valid()) abandoned_.push_back(std::move(reading_));
    state_ = TLoadState::Failed;
    diag::Report("media midi", name_ + ": " + why);
  }

  bool NewPlayer() {
    if (player_) delete_fluid_player(player_);
    player_ = new_fluid_player(synth_);
    return player_ && fluid_player_add_mem(player_, smf_.data(), smf_.size()) == FLUID_OK;
  }

  std::future<TSynth> starting_;
  std::string startFailure_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::future<TMidiFile> reading_;  // the file in hand, until it has been read
  std::vector<std::future<TMidiFile>> abandoned_;  // files put away while they were read
  TLoadState state_ = TLoadState::Loading;
  std::string name_;  // the file's last name, for the reasons told
  std::string smf_;
  TTempoMap map_;
  fluid_player_t* player_ = nullptr;
  bool playing_ = false, mixed_ = false;
  bool playWanted_ = false;  // asked to play before the file was there
  std::optional<uint32_t> pendingSeek_;
  uint64_t renderedAt_ = 0;
};

}  // namespace

std::unique_ptr<TPlayer> NewMidiPlayer() { return std::make_unique<TMidiPlayer>(); }

}  // namespace media
