// The sound layer: one SDL audio device, open while there is something to hear, and our own
// small mixer.
//
// Channels mixed into the device: the wave-out device emulation (PCM blocks of any format,
// one done notice per block), a looping sound from memory (tones), and a sample stream for
// the speech engines. In test mode, and while the device cannot be opened, every block
// completes at once and nothing waits for real time to pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// Results in the style of the multimedia calls.
enum : int {
  MMSYSERR_NOERROR = 0,
  MMSYSERR_INVALHANDLE = 5,
  MMSYSERR_NODRIVER = 6,
  MMSYSERR_NOMEM = 7,
  MMSYSERR_ALLOCATED = 4,
  WAVERR_BADFORMAT = 32,
  WAVERR_STILLPLAYING = 33,
};

struct PcmFormat {
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed little-endian)
  uint16_t channels = 0;       // 1 or 2
};

// The samples of a RIFF/WAVE image: "RIFF" and "fmt " in any case, then every chunk before
// the first "data" skipped by its length. Every length is checked against the image.
struct WaveImage {
  PcmFormat format;
  const uint8_t* data = nullptr;
  std::size_t size = 0;
};
std::optional<WaveImage> ParseWaveImage(std::string_view image);

// The block header of the wave-out emulation (the caller owns it and its data, which must
// stay valid until its done notice has been handled).
struct WaveHeader {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uintptr_t user = 0;
  bool prepared = false;
  bool done = false;
};

// The handle the done notices carry as wParam.
inline constexpr uintptr_t kWaveOutHandle = 1;

// Wave-out device emulation. Every block written gets exactly one MM_WOM_DONE message
// (wParam kWaveOutHandle, lParam the header's address), in the order written.
int WaveOutOpen(const PcmFormat& format);
int WaveOutPrepareHeader(WaveHeader& header);
int WaveOutWrite(WaveHeader& header);
int WaveOutUnprepareHeader(WaveHeader& header);
// Stops playback; the done notices of all pending blocks are posted before it returns.
int WaveOutReset();
int WaveOutClose();
bool WaveOutIsOpen();
// Device frames of wave-out sound mixed so far (for measuring latency).
uint64_t WaveOutFramesPlayed();

// A RIFF/WAVE image played from memory, looping, asynchronously (one at a time).
bool PlayLoopingImage(const std::string& image);
void StopLooping();
bool LoopingPlays();

// The system's warning beep, asynchronous (a short 880 Hz tone).
void SystemBeep();

// Sample stream of the speech engines: 16-bit signed mono at the given rate.
void StreamStart(uint32_t samplesPerSec);
void StreamWrite(const int16_t* samples, std::size_t count);
void StreamClear();
bool StreamPlaying();  // samples written and not yet played
// Frames of the stream heard so far since StreamStart (for measuring latency).
uint64_t StreamFramesPlayed();

// Sources mixed on the audio thread (the MIDI synthesiser): each call writes that many
// stereo frames of 16-bit samples at DeviceRate, interleaved. Adding gives false where no
// device plays (test mode, or none could be opened), and the owner then keeps time itself.
uint32_t DeviceRate();
bool AddMixSource(const void* owner, std::function<void(int16_t* frames, std::size_t count)> render);
void RemoveMixSource(const void* owner);

// The fake backend of tests: every block written is also recorded with its format.
struct RecordedBlock {
  PcmFormat format;
  std::string bytes;
};
void RecordWritesForTests(bool on);
const std::vector<RecordedBlock>& RecordedWritesForTests();

// Whether blocks complete at once (no device, or none could be opened).
bool Immediate();
// The sound device's backend: SDL's audio, or none at all (the test mode's: every block
// completes at once). Start is asked once, at the first sound: false leaves the layer in
// immediate mode, with the cause told.
struct TDeviceBackend {
  bool (*Start)();
};
extern const TDeviceBackend SdlDevice;
extern const TDeviceBackend NoDevice;
// The device of the run, chosen at start-up (SDL's until then).
void UseDevice(const TDeviceBackend& device);
// Whether the sound device is open now: it closes after a few seconds of silence and opens
// again for the next sound.
bool DeviceOpen();
// Run at exit (registered when the device first opens), before the mixer's state is
// destroyed: the device closes for good, and sound handed over after it (by a speech worker
// that has not stopped yet) is dropped, instead of opening the device again, whose thread
// would mix from the state being destroyed. A test may call it; ResetForTests undoes it.
void CloseForExit();
// While held, the device plays silence and what is queued waits: the window holds the sound
// until it is on the screen, so that what is heard is never ahead of what is seen.
void HoldOutput(bool hold);
// Test hook: the device of the rest of the run is none, every block completing at once
// (true), or SDL's (false), as chosen at start-up; the device open now closes, and the next
// sound starts the one chosen.
void SetImmediateForTests(bool immediate);
// Test hook: while held, the device plays silence and what is queued waits, so that a test
// can look at sound still to be heard however slowly it runs.
void HoldMixerForTests(bool hold);
void ResetForTests();

}  // namespace audio
