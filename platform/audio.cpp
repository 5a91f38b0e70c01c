#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/diag.h"
#include "platform/messages.h"

namespace audio {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrames = 512;

// Converts PCM of any supported format to the device's stereo 16-bit frames, resampling
// linearly. The position between input frames carries over from call to call, so that a
// sound cut into blocks, or a block converted a piece at a time, plays as one.
struct Resampler {
  PcmFormat format;
  double position = 0;  // in input frames, relative to the first frame of the next call
  int16_t last[2] = {0, 0};  // frame -1: the last frame used up before

  // Converts the frames of data into out, at most `most` device frames of them; gives the
  // bytes used up (all of them once the data is converted), after which the next call goes on.
  std::size_t Convert(const uint8_t* data, std::size_t bytes, std::vector<int16_t>& out,
                      std::size_t most = SIZE_MAX) {
    if (format.samplesPerSec == 0 || format.channels == 0) return bytes;
    std::size_t width = format.bitsPerSample == 16 ? 2 : 1;
    std::size_t frameBytes = width * format.channels;
    std::size_t frames = bytes / frameBytes;
    auto sample = [&](std::size_t frame, int channel) -> int16_t {
      const uint8_t* p = data + frame * frameBytes + (channel % format.channels) * width;
      if (width == 2) return static_cast<int16_t>(p[0] | (p[1] << 8));
      return static_cast<int16_t>((p[0] - 128) << 8);
    };
    double step = static_cast<double>(format.samplesPerSec) / kDeviceRate;
    std::size_t used = frames;
    for (std::size_t made = 0; frames > 0; ++made) {
      double floor = std::floor(position);
      auto base = static_cast<long>(floor);
      if (base + 1 >= static_cast<long>(frames)) break;
      if (made == most) {
        // The frames before the one the next output starts from are used up.
        used = static_cast<std::size_t>(std::max(base, 0L));
        break;
      }
      double frac = position - floor;
      for (int c = 0; c < 2; ++c) {
        double a = base < 0 ? last[c] : sample(static_cast<std::size_t>(base), c);
        double b = sample(static_cast<std::size_t>(base + 1), c);
        out.push_back(static_cast<int16_t>(a + (b - a) * frac));
      }
      position += step;
    }
    if (used > 0) {
      for (int c = 0; c < 2; ++c) last[c] = sample(used - 1, c);
      position -= static_cast<double>(used);
    }
    return used == frames ? bytes : used * frameBytes;
  }
};

// A block is converted a piece of this many device frames at a time as it plays, never
// whole: a block of a low rate makes hundreds of device frames of each of its own (64 KB at
// 100 Hz make some 115 MB).
constexpr std::size_t kPieceFrames = 4096;

struct PendingBlock {
  WaveHeader* header;
  std::size_t converted = 0;     // bytes of the block's data converted so far
  std::vector<int16_t> samples;  // the piece converted last
  std::size_t played = 0;        // of the piece's samples
};

// The mixer's state, guarded by gLock.
struct TState {
  bool WaveOpen = false;
  PcmFormat WaveFormat;
  Resampler WaveResampler;
  bool Recording = false;
  std::vector<RecordedBlock> Recorded;
  std::deque<PendingBlock> WaveBlocks;
  uint64_t WaveFramesPlayed = 0;

  std::vector<int16_t> Loop;
  std::size_t LoopPos = 0;

  std::vector<int16_t> Beep;
  std::size_t BeepPos = 0;

  std::deque<int16_t> Stream;
  Resampler StreamResampler;
  uint64_t StreamFramesPlayed = 0;

  bool Held = false;  // the test hook's hold
  bool OutputHeld = false;
};

std::mutex gLock;
TState gState;

// The device opens on first use. While nothing sounds for a few seconds it closes, since
// an open device plays silence all the time and so costs processor time at every prompt;
// the next sound opens it again. A device that cannot be opened at first leaves the layer in
// immediate mode. A reset keeps the device, and the one chosen.
constexpr uint64_t kCloseAfterSilenceMs = 3000;
// A device that worked and then stops by itself, its sound server gone, is opened again: a
// try at most this often while none opens.
constexpr uint64_t kReopenEveryMs = 1000;

// The device's state, guarded by gOpenLock unless said otherwise.
struct TDevice {
  bool Tried = false;
  // A device was opened at first: until then, and for good when it could not be, every
  // block completes at once. Read under gLock, set under both locks.
  bool Works = false;
  SDL_AudioDeviceID Id = 0;  // 0 while closed
  // The device open stopped by itself (its sound server went away). SDL goes on calling the
  // mixer at its pace, into nothing, so that what is queued keeps its time until a new
  // device opens in its place.
  bool Lost = false;
  // No device opens again: sound completes at once until one does. Read under gLock, set
  // under both locks.
  bool Unavailable = false;
  uint64_t ReopenAt = 0;  // the next try to open one again, while none opens
  bool ReopenFailureSaid = false;  // said once until a device opens again
  std::atomic<bool> Sounded{false};  // the audio thread mixed something since the last look
  uint64_t ActiveAt = 0;  // when the device last had something to play; under gLock
  bool CloserInstalled = false;
  bool ExitCloserRegistered = false;
  // The process is ending: the device closed for good. Read under gLock, set under both locks.
  bool ClosedForExit = false;
  const TDeviceBackend* Backend = &SdlDevice;
  // The sources mixed on the audio thread, by owner, and their scratch; under gLock.
  std::vector<std::pair<const void*, std::function<void(int16_t*, std::size_t)>>> MixSources;
  std::vector<int16_t> MixScratch;
};

TDevice gDevice;

void MixSources(int32_t* mix, std::size_t count) {
  for (auto& [owner, render] : gDevice.MixSources) {
    gDevice.MixScratch.assign(count, 0);
    render(gDevice.MixScratch.data(), count / kDeviceChannels);
    for (std::size_t i = 0; i < count; ++i) mix[i] += gDevice.MixScratch[i];
  }
}

void PostDone(WaveHeader* header) {
  header->done = true;
  messages::Post(messages::MM_WOM_DONE, kWaveOutHandle, reinterpret_cast<intptr_t>(header));
}

int16_t Clamp(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

void MixWave(int32_t* mix, std::size_t count) {
  std::size_t i = 0;
  while (i < count && !gState.WaveBlocks.empty()) {
    PendingBlock& b = gState.WaveBlocks.front();
    if (b.played == b.samples.size()) {
      if (b.converted < b.header->length) {
        b.samples.clear();
        b.played = 0;
        b.converted += gState.WaveResampler.Convert(b.header->data + b.converted,
                                                    b.header->length - b.converted, b.samples,
                                                    kPieceFrames);
      } else {
        PostDone(b.header);
        gState.WaveBlocks.pop_front();
      }
      continue;
    }
    std::size_t n = std::min(count - i, b.samples.size() - b.played);
    for (std::size_t k = 0; k < n; ++k) mix[i + k] += b.samples[b.played + k];
    i += n;
    b.played += n;
    gState.WaveFramesPlayed += n / kDeviceChannels;
  }
}

// Something is queued or mixed.
bool SoundingLocked() {
  return !gState.WaveBlocks.empty() || !gState.Loop.empty() ||
         gState.BeepPos < gState.Beep.size() || !gState.Stream.empty() || !gDevice.MixSources.empty();
}

void Callback(void*, Uint8* stream, int len) {
  std::size_t count = static_cast<std::size_t>(len) / sizeof(int16_t);
  std::vector<int32_t> mix(count, 0);
  std::lock_guard lock(gLock);
  if (SoundingLocked()) gDevice.Sounded = true;
  if (gState.Held || gState.OutputHeld) {
    std::fill_n(stream, len, 0);
    return;
  }
  MixWave(mix.data(), count);
  if (!gState.Loop.empty())
    for (std::size_t i = 0; i < count; ++i) {
      mix[i] += gState.Loop[gState.LoopPos];
      gState.LoopPos = (gState.LoopPos + 1) % gState.Loop.size();
    }
  for (std::size_t i = 0; i < count && gState.BeepPos < gState.Beep.size(); ++i) mix[i] += gState.Beep[gState.BeepPos++];
  MixSources(mix.data(), count);
  std::size_t fromStream = std::min(count, gState.Stream.size());
  for (std::size_t i = 0; i < fromStream; ++i) mix[i] += gState.Stream[i];
  gState.Stream.erase(gState.Stream.begin(), gState.Stream.begin() + static_cast<long>(fromStream));
  gState.StreamFramesPlayed += fromStream / kDeviceChannels;
  auto* out = reinterpret_cast<int16_t*>(stream);
  for (std::size_t i = 0; i < count; ++i) out[i] = Clamp(mix[i]);
}

// Held by whoever opens or closes the device. Never taken under the mixer lock: starting
// and closing the device wait for its thread, whose callback takes it.
std::mutex gOpenLock;

// A device of our format, paused; 0 when none opens (SDL_GetError says why).
SDL_AudioDeviceID OpenSdlDevice() {
  SDL_AudioSpec want{}, have{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kDeviceFrames;
  want.callback = Callback;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// The device opened becomes the one that plays; a lost one it replaces closes first, so that
// the two never mix at once.
void PlayOnLocked(SDL_AudioDeviceID id) {
  if (gDevice.Id != 0) SDL_CloseAudioDevice(gDevice.Id);
  gDevice.Id = id;
  gDevice.Lost = false;
  gDevice.ReopenAt = 0;
  gDevice.ReopenFailureSaid = false;
  {
    std::lock_guard lock(gLock);
    gDevice.Unavailable = false;
    gDevice.ActiveAt = messages::NowMs();
  }
  SDL_PauseAudioDevice(id, 0);
}

void CloseLocked() {
  SDL_CloseAudioDevice(gDevice.Id);
  gDevice.Id = 0;
  gDevice.Lost = false;
}

// SDL stops a device whose sound server went away; it never starts again by itself.
void NoticeLossLocked() {
  if (gDevice.Id == 0 || gDevice.Lost || SDL_GetAudioDeviceStatus(gDevice.Id) != SDL_AUDIO_STOPPED)
    return;
  gDevice.Lost = true;
  diag::Report("audio device", "lost (its sound server went away); it is opened again for "
                               "what is still to be heard");
}

// Opens the device again, after it closed for silence or in place of one lost. While none
// opens, a lost device paces what is queued; with none open, sound completes at once.
void ReopenLocked() {
  uint64_t now = messages::NowMs();
  if (now >= gDevice.ReopenAt) {
    if (SDL_AudioDeviceID id = OpenSdlDevice()) {
      PlayOnLocked(id);
      return;
    }
    gDevice.ReopenAt = now + kReopenEveryMs;
    if (!std::exchange(gDevice.ReopenFailureSaid, true))
      diag::Report("audio device", std::string(SDL_GetError()) +
                                       "; it is tried again while there is sound to be heard");
  }
  if (gDevice.Id != 0) return;
  std::lock_guard lock(gLock);
  gDevice.Unavailable = true;
}

// Run by the message pumps: a device silent for long enough closes, a lost one too; one lost
// is opened again while it has something to play (a gap between two sounds keeps it, as the
// pace of what comes next).
void LookAfterDevice() {
  std::lock_guard open(gOpenLock);
  if (gDevice.Id == 0) return;
  NoticeLossLocked();
  uint64_t now = messages::NowMs();
  bool sounding = false;
  uint64_t silentFor = 0;
  {
    std::lock_guard lock(gLock);
    sounding = gDevice.Sounded.exchange(false) || SoundingLocked();
    if (sounding) gDevice.ActiveAt = now;
    silentFor = now - gDevice.ActiveAt;
  }
  if (gDevice.Lost && sounding) ReopenLocked();
  else if (silentFor >= kCloseAfterSilenceMs) CloseLocked();
}

void InstallCloser() {
  if (gDevice.CloserInstalled || !gDevice.Works) return;
  gDevice.CloserInstalled = true;
  messages::AddIdleTask(LookAfterDevice);
}

}  // namespace

void CloseForExit() {
  std::lock_guard open(gOpenLock);
  if (gDevice.Id != 0) CloseLocked();
  std::lock_guard lock(gLock);
  gDevice.ClosedForExit = true;
}

namespace {

// Opens the device on first use and again after it closed for silence or was lost; a
// failure at first leaves the layer in immediate mode. Every sound passes here before it is
// queued, and counts as activity, so that the device cannot close between this and the
// queueing.
void EnsureDevice() {
  std::lock_guard open(gOpenLock);
  if (gDevice.ClosedForExit) return;
  InstallCloser();
  if (!std::exchange(gDevice.Tried, true)) {
    if (!gDevice.Backend->Start()) return;
    SDL_AudioDeviceID id = OpenSdlDevice();
    if (id == 0) {
      diag::Report("audio device", std::string(SDL_GetError()) + "; no sound will be heard");
      return;
    }
    {
      std::lock_guard lock(gLock);
      gDevice.Works = true;
    }
    PlayOnLocked(id);
    // The audio thread must stop before the mixer's state is destroyed at exit.
    if (!std::exchange(gDevice.ExitCloserRegistered, true)) std::atexit(CloseForExit);
    InstallCloser();
    return;
  }
  if (!gDevice.Works) return;
  NoticeLossLocked();
  if (gDevice.Id == 0 || gDevice.Lost) {
    ReopenLocked();
    return;
  }
  std::lock_guard lock(gLock);
  gDevice.ActiveAt = messages::NowMs();
}

bool StartSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  diag::Report("audio", std::string(SDL_GetError()) + "; no sound will be heard");
  return false;
}

bool ImmediateLocked() { return gDevice.ClosedForExit || !gDevice.Works || gDevice.Unavailable; }

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool FormatSupported(const PcmFormat& f) {
  return f.samplesPerSec >= 100 && f.samplesPerSec <= 384000 &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && (f.channels == 1 || f.channels == 2);
}

}  // namespace

std::optional<WaveImage> ParseWaveImage(std::string_view image) {
  const auto* p = reinterpret_cast<const uint8_t*>(image.data());
  std::size_t n = image.size();
  if (n < 20 || SDL_strncasecmp(image.data(), "RIFF", 4) != 0 ||
      SDL_strncasecmp(image.data() + 12, "fmt ", 4) != 0)
    return std::nullopt;
  std::size_t fmtLen = Le32(p + 16);
  if (fmtLen < 16 || fmtLen > n - 20) return std::nullopt;
  WaveImage r;
  r.format.channels = Le16(p + 22);
  r.format.samplesPerSec = Le32(p + 24);
  r.format.bitsPerSample = Le16(p + 34);
  for (std::size_t at = 20 + fmtLen; at + 8 <= n;) {
    std::size_t len = Le32(p + at + 4);
    if (SDL_strncasecmp(image.data() + at, "data", 4) == 0) {
      r.data = p + at + 8;
      r.size = std::min(len, n - at - 8);
      return r;
    }
    if (len > n - at - 8) return std::nullopt;
    at += 8 + len;
  }
  return std::nullopt;
}

const TDeviceBackend SdlDevice{StartSdlAudio};
const TDeviceBackend NoDevice{[] { return false; }};

void UseDevice(const TDeviceBackend& device) {
  std::lock_guard open(gOpenLock);
  gDevice.Backend = &device;
}

uint32_t DeviceRate() { return kDeviceRate; }

bool AddMixSource(const void* owner, std::function<void(int16_t*, std::size_t)> render) {
  EnsureDevice();
  std::lock_guard lock(gLock);
  if (ImmediateLocked()) return false;
  std::erase_if(gDevice.MixSources, [owner](const auto& s) { return s.first == owner; });
  gDevice.MixSources.emplace_back(owner, std::move(render));
  return true;
}

void RemoveMixSource(const void* owner) {
  std::lock_guard lock(gLock);
  std::erase_if(gDevice.MixSources, [owner](const auto& s) { return s.first == owner; });
}

int WaveOutOpen(const PcmFormat& format) {
  if (!FormatSupported(format)) return WAVERR_BADFORMAT;
  EnsureDevice();
  std::lock_guard lock(gLock);
  if (gState.WaveOpen) return MMSYSERR_ALLOCATED;
  gState.WaveOpen = true;
  gState.WaveFormat = format;
  gState.WaveResampler = Resampler{format};
  return MMSYSERR_NOERROR;
}

int WaveOutPrepareHeader(WaveHeader& header) {
  std::lock_guard lock(gLock);
  if (!gState.WaveOpen) return MMSYSERR_INVALHANDLE;
  header.prepared = true;
  header.done = false;
  return MMSYSERR_NOERROR;
}

int WaveOutWrite(WaveHeader& header) {
  EnsureDevice();
  std::lock_guard lock(gLock);
  if (!gState.WaveOpen) return MMSYSERR_INVALHANDLE;
  header.done = false;
  if (gState.Recording)
    gState.Recorded.push_back({gState.WaveFormat, std::string(reinterpret_cast<const char*>(header.data),
                                                  header.length)});
  if (ImmediateLocked()) {
    PostDone(&header);
    return MMSYSERR_NOERROR;
  }
  gState.WaveBlocks.push_back(PendingBlock{&header, 0, {}, 0});
  return MMSYSERR_NOERROR;
}

int WaveOutUnprepareHeader(WaveHeader& header) {
  std::lock_guard lock(gLock);
  if (!gState.WaveOpen) return MMSYSERR_INVALHANDLE;
  if (header.prepared && !header.done) return WAVERR_STILLPLAYING;
  header.prepared = false;
  return MMSYSERR_NOERROR;
}

int WaveOutReset() {
  std::lock_guard lock(gLock);
  if (!gState.WaveOpen) return MMSYSERR_INVALHANDLE;
  for (auto& b : gState.WaveBlocks) PostDone(b.header);
  gState.WaveBlocks.clear();
  gState.WaveResampler = Resampler{gState.WaveFormat};  // what comes next starts anew
  return MMSYSERR_NOERROR;
}

int WaveOutClose() {
  std::lock_guard lock(gLock);
  if (!gState.WaveOpen) return MMSYSERR_INVALHANDLE;
  if (!gState.WaveBlocks.empty()) return WAVERR_STILLPLAYING;
  gState.WaveOpen = false;
  return MMSYSERR_NOERROR;
}

bool WaveOutIsOpen() {
  std::lock_guard lock(gLock);
  return gState.WaveOpen;
}

uint64_t WaveOutFramesPlayed() {
  std::lock_guard lock(gLock);
  return gState.WaveFramesPlayed;
}

bool PlayLoopingImage(const std::string& image) {
  auto parsed = ParseWaveImage(image);
  if (!parsed || !FormatSupported(parsed->format)) return false;
  Resampler r{parsed->format};
  std::vector<int16_t> samples;
  r.Convert(parsed->data, parsed->size, samples);
  EnsureDevice();
  std::lock_guard lock(gLock);
  gState.Loop = std::move(samples);
  gState.LoopPos = 0;
  return true;
}

void StopLooping() {
  std::lock_guard lock(gLock);
  gState.Loop.clear();
  gState.LoopPos = 0;
}

bool LoopingPlays() {
  std::lock_guard lock(gLock);
  return !gState.Loop.empty();
}

void SystemBeep() {
  EnsureDevice();
  std::lock_guard lock(gLock);
  if (ImmediateLocked()) return;
  constexpr int kFrames = kDeviceRate * 120 / 1000;
  gState.Beep.assign(kFrames * kDeviceChannels, 0);
  for (int i = 0; i < kFrames; ++i) {
    // 880 Hz square wave, softened at both ends.
    int ramp = std::min({i, kFrames - i, 200});
    auto v = static_cast<int16_t>(((i * 880 * 2 / kDeviceRate) % 2 ? 6000 : -6000) * ramp / 200);
    gState.Beep[2 * i] = gState.Beep[2 * i + 1] = v;
  }
  gState.BeepPos = 0;
}

void StreamStart(uint32_t samplesPerSec) {
  EnsureDevice();
  std::lock_guard lock(gLock);
  gState.Stream.clear();
  gState.StreamResampler = Resampler{PcmFormat{samplesPerSec, 16, 1}};
  gState.StreamFramesPlayed = 0;
}

void StreamWrite(const int16_t* samples, std::size_t count) {
  std::vector<int16_t> out;
  EnsureDevice();
  std::lock_guard lock(gLock);
  if (ImmediateLocked()) {
    gState.StreamFramesPlayed += count;
    return;
  }
  gState.StreamResampler.Convert(reinterpret_cast<const uint8_t*>(samples), count * 2, out);
  gState.Stream.insert(gState.Stream.end(), out.begin(), out.end());
}

void StreamClear() {
  std::lock_guard lock(gLock);
  gState.Stream.clear();
}

bool StreamPlaying() {
  std::lock_guard lock(gLock);
  return !gState.Stream.empty();
}

uint64_t StreamFramesPlayed() {
  std::lock_guard lock(gLock);
  return gState.StreamFramesPlayed;
}

bool Immediate() {
  EnsureDevice();
  std::lock_guard lock(gLock);
  return ImmediateLocked();
}

void RecordWritesForTests(bool on) {
  std::lock_guard lock(gLock);
  gState.Recording = on;
  gState.Recorded.clear();
}

const std::vector<RecordedBlock>& RecordedWritesForTests() { return gState.Recorded; }

void SetImmediateForTests(bool immediate) {
  UseDevice(immediate ? NoDevice : SdlDevice);
  std::lock_guard open(gOpenLock);
  if (gDevice.Id != 0) CloseLocked();
  gDevice.ReopenAt = 0;
  gDevice.ReopenFailureSaid = false;
  std::lock_guard lock(gLock);
  gDevice.Tried = gDevice.Works = gDevice.Unavailable = false;
}

void HoldOutput(bool hold) {
  std::lock_guard lock(gLock);
  gState.OutputHeld = hold;
}

void HoldMixerForTests(bool hold) {
  std::lock_guard lock(gLock);
  gState.Held = hold;
}

bool DeviceOpen() {
  std::lock_guard open(gOpenLock);
  return gDevice.Id != 0;
}

void ResetForTests() {
  {
    std::lock_guard open(gOpenLock);
    gDevice.CloserInstalled = false;  // the message tasks are reset as well
  }
  std::lock_guard lock(gLock);
  gState = TState{};
  gDevice.ClosedForExit = false;
}

}  // namespace audio
