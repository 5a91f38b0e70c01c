// The MIDI player: libfluidsynth with Debian's small General MIDI soundfont, mixed into the
// sound layer's one device. Where no device plays, the synthesiser is rendered on the
// clock into nothing, so that a file still takes its time and ends.
#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio.h"
#include "platform/mediaplayers.h"
#include "platform/messages.h"
#include "platform/testmode.h"

namespace media {

namespace {

constexpr const char* kSoundfonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                       "/usr/share/sounds/sf2/default-GM.sf2"};
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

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
  while (r.ok && r.at < r.end) {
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

std::optional<TTempoMap> ReadTempoMap(const std::string& smf) {
  if (smf.size() < 14 || smf.compare(0, 4, "MThd") != 0 || Be(smf, 4, 4) < 6) return std::nullopt;
  TTempoMap map;
  uint32_t division = Be(smf, 12, 2);
  if (division & 0x8000) {
    int fps = 256 - static_cast<int>(division >> 8);
    uint32_t perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return std::nullopt;
    map.MsPerTickSmpte = 1000.0 / (fps * perFrame);
  } else {
    if (division == 0) return std::nullopt;
    map.Division = division;
  }
  bool anyTrack = false;
  for (std::size_t at = 8 + Be(smf, 4, 4); at + 8 <= smf.size();) {
    std::size_t len = Be(smf, at + 4, 4), body = at + 8;
    if (len > smf.size() - body) return std::nullopt;
    if (smf.compare(at, 4, "MTrk") == 0) {
      if (!ReadTrack(smf, body, body + len, map)) return std::nullopt;
      anyTrack = true;
    }
    at = body + len;
  }
  if (!anyTrack) return std::nullopt;
  std::stable_sort(map.Tempi.begin(), map.Tempi.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return map;
}

// A RIFF "RMID" file holds a standard MIDI file in its "data" chunk.
std::string StandardMidi(const std::string& file) {
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "RMID") != 0)
    return file;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    uint32_t len = static_cast<unsigned char>(file[at + 4]) |
                   (static_cast<unsigned char>(file[at + 5]) << 8) |
                   (static_cast<unsigned char>(file[at + 6]) << 16) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(file[at + 7])) << 24);
    if (len > file.size() - at - 8) break;
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, len);
    at += 8 + len + (len & 1);
  }
  return {};
}

void QuietLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

class TMidiPlayer : public TPlayer {
 public:
  ~TMidiPlayer() override {
    audio::RemoveMixSource(this);
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  // A small file read at once; the synthesiser and its soundfont are loaded once and kept
  // for the files after it.
  int Load(const std::string& path, TDeviceType) override {
    std::ifstream in(path, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    smf_ = StandardMidi(file);
    auto map = ReadTempoMap(smf_);
    if (!map) return ErrInvalidFile;
    map_ = *map;
    if (!synth_ && !StartSynth()) return ErrHardware;
    return NewPlayer() ? NoError : ErrInvalidFile;
  }

  void Unload() override {
    Pause();
    if (player_) delete_fluid_player(player_);
    player_ = nullptr;
  }

  uint32_t LengthMs() override { return static_cast<uint32_t>(map_.ToMs(map_.LastTick)); }
  uint32_t PositionMs() override {
    if (AtEnd()) return LengthMs();
    return static_cast<uint32_t>(map_.ToMs(static_cast<uint32_t>(
        std::max(0, fluid_player_get_current_tick(player_)))));
  }

  void Seek(uint32_t ms) override {
    bool wasPlaying = playing_;
    Pause();
    // A player that is done cannot start again: a fresh one starts where it is told.
    if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) NewPlayer();
    fluid_player_seek(player_, static_cast<int>(map_.ToTick(ms)));
    if (wasPlaying) Play();
  }

  void Play() override {
    if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) NewPlayer();
    fluid_player_play(player_);
    playing_ = true;
    renderedAt_ = messages::NowMs();
    mixed_ = audio::AddMixSource(this, [this](int16_t* out, std::size_t frames) {
      fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    });
  }

  void Pause() override {
    audio::RemoveMixSource(this);
    if (playing_) fluid_player_stop(player_);
    if (synth_) fluid_synth_all_notes_off(synth_, -1);
    playing_ = false;
  }

  bool AtEnd() override { return fluid_player_get_status(player_) == FLUID_PLAYER_DONE; }

  // The null output: the synthesiser runs on the clock when nothing mixes it.
  void Update() override {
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
  bool StartSynth() {
    QuietLibrary();
    if (!settings_) settings_ = new_fluid_settings();
    if (settings_) fluid_settings_setnum(settings_, "synth.sample-rate", audio::DeviceRate());
    synth_ = settings_ ? new_fluid_synth(settings_) : nullptr;
    if (!synth_) {
      testmode::Diag("media midi", "the synthesiser cannot start");
      return false;
    }
    if (LoadSoundfont()) return true;
    delete_fluid_synth(synth_);
    synth_ = nullptr;
    return false;
  }

  bool LoadSoundfont() {
    for (const char* sf : kSoundfonts) {
      if (std::FILE* f = std::fopen(sf, "rb")) {
        std::fclose(f);
        if (fluid_synth_sfload(synth_, sf, 1) != FLUID_FAILED) return true;
      }
    }
    testmode::Diag("media midi", "no General MIDI soundfont (package timgm6mb-soundfont)");
    return false;
  }

  bool NewPlayer() {
    if (player_) delete_fluid_player(player_);
    player_ = new_fluid_player(synth_);
    return player_ && fluid_player_add_mem(player_, smf_.data(), smf_.size()) == FLUID_OK;
  }

  std::string smf_;
  TTempoMap map_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  bool playing_ = false;
  bool mixed_ = false;
  uint64_t renderedAt_ = 0;
};

}  // namespace

std::unique_ptr<TPlayer> NewMidiPlayer() { return std::make_unique<TMidiPlayer>(); }

}  // namespace media
