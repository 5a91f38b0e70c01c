/*
 * Plays PCM sound through the wave-out device, keeping up to four blocks queued in a ring of fixed
 * buffers. PlayWaveFile reads a RIFF/WAVE header and passes the data in pieces to PlayPcm. PlayPcm
 * opens the device for the format, cuts the data into blocks, can shorten mono speech, and queues
 * each block. Queued counts blocks written and not yet done; WaveOutDoneHandler, the console's
 * wave-done hook, unprepares each finished block and lowers that count. WaveIsPlaying closes the
 * device once the queue is empty or a key stops the sound.
 */
#include "speech/krwav.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace krwav {

namespace {

constexpr int kMaxQueued = 4;

struct Format {
  int rate = 0, bits = 0, channels = 0;
};

struct TState {
  bool WaveStopOnKey = true;
  bool WaveNoWait = false;
  bool WaveFastPlayback = false;
  bool WaveCutSpeech = false;
  bool DeviceOpen = false;
  Format WaveFormat;
  int Queued = 0;
  // The 1-based index of the ring block used last, cycling 1, 2, 3, 4, 1.
  int NextBlock = 0;
};

TState gState;

}  // namespace

const bool& WaveStopOnKey = gState.WaveStopOnKey;
const bool& WaveNoWait = gState.WaveNoWait;
bool& WaveFastPlayback = gState.WaveFastPlayback;
bool& WaveCutSpeech = gState.WaveCutSpeech;

namespace {

// The blocks handed to the device and the working buffers stay outside the record: what they
// hold never outlives the block being played, so a reset has nothing to clear in them.
std::array<std::array<uint8_t, kBlockSize>, kMaxQueued> gBlocks;
std::array<audio::WaveHeader, kMaxQueued> gHeaders;
// PlayWaveFile reads into this; the pitch cut works in it when the caller's data is const.
std::array<uint8_t, kBlockSize> gReadBuffer;
std::array<uint8_t, kBlockSize> gCutBuffer;

// Ctrl+Break asking the running script to stop stops a sound as a key does.
bool KeyStops() { return (WaveStopOnKey && KrCrt::KeyWaiting()) || KrCrt::BreakCutsShort(); }

bool Mono8() { return gState.WaveFormat.bits == 8 && gState.WaveFormat.channels == 1; }

int OpenWaveDevice() {
  // An open device keeps its format; SetWaveFormat asks for a new one only after playback has
  // closed the device.
  if (gState.DeviceOpen) return audio::MMSYSERR_NOERROR;
  audio::PcmFormat f{static_cast<uint32_t>(gState.WaveFormat.rate),
                     static_cast<uint16_t>(gState.WaveFormat.bits),
                     static_cast<uint16_t>(gState.WaveFormat.channels)};
  // Points the console's wave-done hook at WaveOutDoneHandler before the device opens.
  KrCrt::WaveDoneHook.Installed = true;
  KrCrt::WaveDoneHook.Proc = WaveOutDoneHandler;
  int result = audio::MMSYSERR_ALLOCATED;
  // While the open answers MMSYSERR_ALLOCATED it retries every 100 ms, up to 100 times, about 10
  // seconds in all.
  for (int attempt = 0; attempt < 100; ++attempt) {
    result = audio::WaveOutOpen(f);
    if (result != audio::MMSYSERR_ALLOCATED) break;
    KrCrt::PauseMs(100);
  }
  gState.DeviceOpen = result == audio::MMSYSERR_NOERROR;
  return result;
}

int SetWaveFormat(int rate, int bits, int channels) {
  if (rate != gState.WaveFormat.rate || bits != gState.WaveFormat.bits ||
      channels != gState.WaveFormat.channels) {
    while (WaveIsPlaying()) messages::WaitMessage();
    gState.WaveFormat = Format{rate, bits, channels};
  }
  return OpenWaveDevice();
}

bool QueueWaveBlock(const uint8_t* data, int len) {
  // Waits at most 40 times 50 ms, about 2 seconds, for a block to finish, pumping messages so the
  // done handler can lower Queued; if the queue is still full, the block is not played.
  for (int tries = 0; gState.Queued >= kMaxQueued && tries < 40; ++tries) {
    KrCrt::PumpAllMessages();
    KrCrt::PauseMs(50);
  }
  if (gState.Queued >= kMaxQueued) return false;
  ++gState.Queued;
  // NextBlock 4 gives 4 % 4 + 1 = 1, so the ring starts again at the first buffer.
  gState.NextBlock = gState.NextBlock % kMaxQueued + 1;
  uint8_t* block = gBlocks[gState.NextBlock - 1].data();
  len = std::clamp(len, 0, kBlockSize);
  // Short blocks go out as 256 bytes of which the rest is silence.
  if (len < 256) std::fill(block + len, block + 256, gState.WaveFormat.bits == 8 ? 128 : 0);
  std::memcpy(block, data, static_cast<std::size_t>(len));
  // A partial 8-bit mono block ends on the midpoint value 128.
  if (Mono8() && len != kBlockSize && len > 0) block[len - 1] = 128;
  audio::WaveHeader& h = gHeaders[gState.NextBlock - 1];
  h = audio::WaveHeader{};
  h.data = block;
  h.length = static_cast<uint32_t>(std::max(len, 256));
  h.user = static_cast<uintptr_t>(gState.NextBlock);
  if (audio::WaveOutPrepareHeader(h) != audio::MMSYSERR_NOERROR) {
    --gState.Queued;
    return false;
  }
  audio::WaveOutWrite(h);
  return true;
}

uint32_t Le32(const uint8_t* p) {
  // The top byte is widened before the 24-bit shift, so a byte of 128 or more does not shift into
  // the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool SameName(const uint8_t* p, const char* name) {
  // Upper-casing the file's bytes lets "fmt " and "data" match the upper-case names.
  for (int i = 0; i < 4; ++i)
    if (text::UpperAsciiChar(p[i]) != static_cast<unsigned char>(name[i])) return false;
  return true;
}

// Index of the largest sample of buf[from..to], the earliest among equals.
int Peak(const uint8_t* buf, int from, int to) {
  int best = from;
  for (int i = from + 1; i <= to; ++i)
    if (buf[i] > buf[best]) best = i;
  return best;
}

bool ReadExactly(std::FILE* f, uint8_t* to, std::size_t n) { return std::fread(to, 1, n, f) == n; }

// The format of a RIFF/WAVE file and the length of its data chunk; the file is left at the
// chunk's first byte. Null, or why it is not a wave file.
const char* ReadWaveHeader(std::FILE* f, Format& format, uint32_t& length) {
  uint8_t head[12], chunk[8];
  if (!ReadExactly(f, head, 12) || !SameName(head, "RIFF")) return "not a RIFF file";
  if (!ReadExactly(f, chunk, 8) || !SameName(chunk, "FMT ")) return "no format chunk first";
  uint32_t fmtLen = Le32(chunk + 4);
  // The format chunk must be at least 16 bytes and must fit in the read buffer.
  if (fmtLen < 16 || fmtLen > gReadBuffer.size() || !ReadExactly(f, gReadBuffer.data(), fmtLen))
    return "a format chunk that cannot be read";
  format = Format{static_cast<int>(Le32(gReadBuffer.data() + 4)), Le16(gReadBuffer.data() + 14),
                  Le16(gReadBuffer.data() + 2)};
  // Chunks before "data" are skipped by seeking, whatever their size.
  while (ReadExactly(f, chunk, 8)) {
    // Each chunk header overwrites length, so on success it holds the data chunk's length.
    length = Le32(chunk + 4);
    if (SameName(chunk, "DATA")) return nullptr;
    if (std::fseek(f, static_cast<long>(length), SEEK_CUR) != 0) break;
  }
  return "no data chunk";
}

// Plays `length` bytes of data from the file, a block at a time, until a key stops it: why it
// could not, or "".
std::string PlayWaveData(std::FILE* f, uint32_t length, const Format& format) {
  for (uint32_t remaining = length; remaining > 0;) {
    // Pieces are 65534 bytes, but when 65535 to 65789 bytes remain the piece is 65278, which
    // leaves 257 to 511 bytes: 65600 gives 65278 and 322 rather than 65534 and 66.
    uint32_t piece = remaining <= 65534 ? remaining : remaining < 65790 ? 65278 : 65534;
    std::size_t got = std::fread(gReadBuffer.data(), 1, piece, f);
    if (got == 0) return "its data ends early";
    int result = PlayPcm(gReadBuffer.data(), static_cast<int>(got), format.rate, format.bits,
                         format.channels);
    if (result != audio::MMSYSERR_NOERROR)
      return "the wave device does not play it (error " + std::to_string(result) + ")";
    if (KeyStops()) return {};
    remaining -= static_cast<uint32_t>(got);
  }
  return {};
}

}  // namespace

bool WaveIsPlaying() {
  KrCrt::PumpAllMessages();
  // Pumping first lets finished blocks lower Queued; an empty queue or a stopping key closes the
  // device.
  if (KeyStops() || gState.Queued == 0) StopWave();
  return gState.Queued > 0;
}

void StopWave() {
  if (!gState.DeviceOpen) return;
  // The device is reset before closing only when blocks are still queued; Queued itself is lowered
  // by the done handler, not here.
  if (gState.Queued > 0) audio::WaveOutReset();
  KrCrt::PumpAllMessages();
  audio::WaveOutClose();
  KrCrt::PumpAllMessages();
  gState.DeviceOpen = false;
}

void WaveOutDoneHandler(uintptr_t, uintptr_t, intptr_t lParam) {
  if (lParam == 0) return;
  auto* header = reinterpret_cast<audio::WaveHeader*>(lParam);
  int result = audio::WaveOutUnprepareHeader(*header);
  // A failed unprepare prints the known reason and waits for console input; Queued is lowered
  // either way once lParam is not zero.
  if (result != audio::MMSYSERR_NOERROR) {
    const char* message = nullptr;
    switch (result) {
      case audio::MMSYSERR_INVALHANDLE: message = "Specified device handle is invalid."; break;
      case audio::MMSYSERR_NODRIVER: message = "No device driver is present."; break;
      case audio::MMSYSERR_NOMEM: message = "Unable to allocate or lock memory."; break;
      case audio::WAVERR_STILLPLAYING: message = "The data block pointed to by the pwh parameter is still in queue"; break;
    }
    if (message) KrCrt::ConsoleOutput(message);
    KrCrt::ConsoleInput();
  }
  if (gState.Queued > 0) --gState.Queued;
}

int CompressSpeechBuffer(uint8_t* buf, int len, int bits, int rate) {
  int n = len;
  if (bits == 16) {
    // 16-bit samples become 8-bit in place: the high byte of each little-endian sample with its
    // sign bit flipped, which halves the count.
    n = len / 2;
    for (int i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(buf[2 * i + 1] ^ 0x80);
  }
  if (n < 1000) return n;
  const bool base = rate == 11025;
  // Window sizes at 11025 Hz; every other rate uses four times as many samples.
  const int S = base ? 200 : 800, P = base ? 80 : 320, W = base ? 50 : 200;
  int p = Peak(buf, S, std::min(S + P + W, n - 1));
  int o = p;     // write position: everything before the first peak stays
  int next = p;  // next input sample not yet kept
  // Each pass finds peak a P to P+W samples past p and peak b as far past a, keeps a..b and drops
  // p+1..a-1; at 11025 Hz about 80 to 130 samples are dropped for each stretch kept.
  while (p < n - 2 * (P + W)) {
    int a = Peak(buf, p + P, p + P + W);
    int b = Peak(buf, a + P, a + P + W);
    std::memmove(buf + o, buf + a, static_cast<std::size_t>(b - a + 1));
    o += b - a + 1;
    p = b;
    next = b + 1;
  }
  // The tail after the last kept peak is copied only up to its first sample within 20 of the
  // midpoint 128.
  for (int i = next; i < n && std::abs(buf[i] - 128) > 20; ++i) buf[o++] = buf[i];
  return o;
}

// Fast playback raises the rate by half, so 11025 becomes 16537, clamped to the int range; the
// call returns once the last block is queued, not once it has played.
int PlayPcm(const uint8_t* data, int len, int rate, int bits, int channels) {
  // Any rate a header holds: one no device plays is refused when the device opens.
  if (WaveFastPlayback)
    rate = static_cast<int>(std::clamp<int64_t>(int64_t{rate} * 3 / 2, INT32_MIN, INT32_MAX));
  bool cut = WaveCutSpeech && channels == 1;
  // Cutting 16-bit data yields 8-bit samples, so the device opens at 8 bits.
  int result = SetWaveFormat(rate, cut && bits == 16 ? 8 : bits, channels);
  if (result != audio::MMSYSERR_NOERROR) return result;
  for (int done = 0; done < len;) {
    // A key stop, whether while waiting for a free block or before a piece, closes the device and
    // counts as success.
    while (gState.Queued >= kMaxQueued) {
      if (KeyStops()) {
        StopWave();
        return audio::MMSYSERR_NOERROR;
      }
      KrCrt::PauseMs(10);
    }
    if (KeyStops()) {
      StopWave();
      return audio::MMSYSERR_NOERROR;
    }
    int piece = std::min(kBlockSize, len - done);
    if (cut) {
      std::memcpy(gCutBuffer.data(), data + done, static_cast<std::size_t>(piece));
      QueueWaveBlock(gCutBuffer.data(), CompressSpeechBuffer(gCutBuffer.data(), piece, bits, rate));
    } else {
      QueueWaveBlock(data + done, piece);
    }
    done += piece;
  }
  return audio::MMSYSERR_NOERROR;
}

void PlayWaveImage(std::string_view image) {
  auto parsed = audio::ParseWaveImage(image);
  if (!parsed) return;
  const audio::PcmFormat& f = parsed->format;
  PlayPcm(parsed->data, static_cast<int>(std::min<std::size_t>(parsed->size, INT32_MAX)),
          static_cast<int>(f.samplesPerSec), f.bitsPerSample, f.channels);
}

TPlayResult PlayWaveFile(const std::string& fileName) {
  // A key already waiting skips the file and returns the default result.
  if (KeyStops()) return {};
  std::unique_ptr<std::FILE, decltype(&std::fclose)> f(
      std::fopen(files::HostPath(fileName).c_str(), "rb"), &std::fclose);
  if (!f && errno == ENOENT) return {TPlayOutcome::Missing, "there is no such file"};
  if (!f) return {TPlayOutcome::Failed, std::strerror(errno)};
  Format format;
  uint32_t length = 0;
  const char* notWave = ReadWaveHeader(f.get(), format, length);
  std::string why = notWave ? notWave : PlayWaveData(f.get(), length, format);
  f.reset();
  if (!WaveNoWait)
    while (WaveIsPlaying()) messages::WaitMessage();
  if (why.empty()) return {};
  return {TPlayOutcome::Failed, std::move(why)};
}

// Closes the device directly, without pumping messages, and the queue count goes with the rest of
// the state.
void ResetForTests() {
  if (gState.DeviceOpen) {
    audio::WaveOutReset();
    audio::WaveOutClose();
  }
  gState = TState{};
}

void SetWaveStopOnKeyForTests(bool On) { gState.WaveStopOnKey = On; }
void SetWaveNoWaitForTests(bool On) { gState.WaveNoWait = On; }

}  // namespace krwav
