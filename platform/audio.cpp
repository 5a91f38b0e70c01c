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
// linearly. The position between input frames carries over from block to block, so that a
// sound cut into blocks plays as one.
struct Resampler {
  PcmFormat format;
  double position = 0;  // in input frames, relative to the next block's first frame
  int16_t last[2] = {0, 0};

  void Convert(const uint8_t* data, std::size_t bytes, std::vector<int16_t>& out) {
    if (format.samplesPerSec == 0 || format.channels == 0) return;
    std::size_t width = format.bitsPerSample == 16 ? 2 : 1;
    std::size_t frameBytes = width * format.channels;
    std::size_t frames = bytes / frameBytes;
    auto sample = [&](std::size_t frame, int channel) -> int16_t {
      const uint8_t* p = data + frame * frameBytes + (channel % format.channels) * width;
      if (width == 2) return static_cast<int16_t>(p[0] | (p[1] << 8));
      return static_cast<int16_t>((p[0] - 128) << 8);
    };
    double step = static_cast<double>(format.samplesPerSec) / kDeviceRate;
    // Frame -1 is the last frame of the previous block.
    while (frames > 0) {
      double floor = std::floor(position);
      auto base = static_cast<long>(floor);
      if (base + 1 >= static_cast<long>(frames)) break;
      double frac = position - floor;
      for (int c = 0; c < 2; ++c) {
        double a = base < 0 ? last[c] : sample(static_cast<std::size_t>(base), c);
        double b = sample(static_cast<std::size_t>(base + 1), c);
        out.push_back(static_cast<int16_t>(a + (b - a) * frac));
      }
      position += step;
    }
    if (frames > 0) {
      for (int c = 0; c < 2; ++c) last[c] = sample(frames - 1, c);
      position -= static_cast<double>(frames);
    }
  }
};

struct PendingBlock {
  WaveHeader* header;
  std::vector<int16_t> samples;
  std::size_t played = 0;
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
// the next sound opens it again. A device that cannot be opened leaves the layer in
// immediate mode. A reset keeps the device, and the one chosen.
constexpr uint64_t kCloseAfterSilenceMs = 3000;

// The device's state, guarded by gOpenLock unless said otherwise.
struct TDevice {
  bool Tried = false;
  bool Works = false;  // a device was opened and nothing failed since
  SDL_AudioDeviceID Id = 0;  // 0 while closed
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
    std::size_t n = std::min(count - i, b.samples.size() - b.played);
    for (std::size_t k = 0; k < n; ++k) mix[i + k] += b.samples[b.played + k];
    i += n;
    b.played += n;
    gState.WaveFramesPlayed += n / kDeviceChannels;
    if (b.played >= b.samples.size()) {
      PostDone(b.header);
      gState.WaveBlocks.pop_front();
    }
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

bool OpenDeviceLocked() {
  SDL_AudioSpec want{}, have{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = kDeviceChannels;
  want.samples = kDeviceFrames;
  want.callback = Callback;
  gDevice.Id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gDevice.Id == 0) {
    diag::Report("audio device", std::string(SDL_GetError()) + "; no sound will be heard");
    return false;
  }
  SDL_PauseAudioDevice(gDevice.Id, 0);
  return true;
}

// Run by the message pumps: a device silent for long enough closes.
void CloseWhenSilent() {
  std::lock_guard open(gOpenLock);
  if (gDevice.Id == 0) return;
  uint64_t now = messages::NowMs();
  {
    std::lock_guard lock(gLock);
    if (gDevice.Sounded.exchange(false) || SoundingLocked()) gDevice.ActiveAt = now;
    if (now - gDevice.ActiveAt < kCloseAfterSilenceMs) return;
  }
  SDL_CloseAudioDevice(gDevice.Id);
  gDevice.Id = 0;
}

void InstallCloser() {
  if (gDevice.CloserInstalled || !gDevice.Works) return;
  gDevice.CloserInstalled = true;
  messages::AddIdleTask(CloseWhenSilent);
}

}  // namespace

void CloseForExit() {
  std::lock_guard open(gOpenLock);
  if (gDevice.Id != 0) SDL_CloseAudioDevice(gDevice.Id);
  gDevice.Id = 0;
  std::lock_guard lock(gLock);
  gDevice.ClosedForExit = true;
}

namespace {

// Opens the device on first use and again after it closed for silence; a failure leaves
// the layer in immediate mode. Every sound passes here before it is queued, and counts as
// activity, so that the device cannot close between this and the queueing.
void EnsureDevice() {
  std::lock_guard open(gOpenLock);
  if (gDevice.ClosedForExit) return;
  InstallCloser();
  if (gDevice.Tried && (!gDevice.Works || gDevice.Id != 0)) {
    if (gDevice.Id != 0) {
      std::lock_guard lock(gLock);
      gDevice.ActiveAt = messages::NowMs();
    }
    return;
  }
  bool first = !gDevice.Tried;
  gDevice.Tried = true;
  if (first && !gDevice.Backend->Start()) return;
  gDevice.Works = OpenDeviceLocked();
  if (!gDevice.Works) return;
  {
    std::lock_guard lock(gLock);
    gDevice.ActiveAt = messages::NowMs();
  }
  // The audio thread must stop before the mixer's state is destroyed at exit.
  if (!std::exchange(gDevice.ExitCloserRegistered, true)) std::atexit(CloseForExit);
  InstallCloser();
}

bool StartSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  diag::Report("audio", std::string(SDL_GetError()) + "; no sound will be heard");
  return false;
}

bool ImmediateLocked() { return gDevice.ClosedForExit || !gDevice.Works; }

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
  PendingBlock b{&header, {}, 0};
  gState.WaveResampler.Convert(header.data, header.length, b.samples);
  gState.WaveBlocks.push_back(std::move(b));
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
  if (gDevice.Id != 0) SDL_CloseAudioDevice(gDevice.Id);
  gDevice.Id = 0;
  std::lock_guard lock(gLock);
  gDevice.Tried = gDevice.Works = false;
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
