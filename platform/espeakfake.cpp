#include "platform/espeakfake.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace espeak {

namespace {

constexpr std::size_t kPiece = 100;

struct TFakeState {
  bool Hold = false;
  bool Holding = false;            // a text waits at the hold
  std::vector<TRequest> Requests;  // in order
};

// The speech worker runs the fake: the state is guarded by gFakeLock.
std::mutex gFakeLock;
TFakeState gFake;

class FakeSynth : public TSynth {
 public:
  FakeSynth(std::vector<TVoiceInfo> voices, bool startFails)
      : voices_(std::move(voices)), startFails_(startFails) {}
  bool Start() override { return !startFails_; }
  uint32_t SampleRate() override { return kFakeSampleRate; }
  std::vector<TVoiceInfo> AllVoices() override { return voices_; }
  bool Speak(const TRequest& request, const SampleSink& sink) override {
    {
      std::lock_guard lock(gFakeLock);
      gFake.Requests.push_back(request);
    }
    std::vector<int16_t> piece(kPiece, kFakeSampleValue);
    // A 2-byte text gives 2 * 200 = 400 samples, sent as four pieces of 100.
    std::size_t left = request.text.size() * kFakeSamplesPerByte;
    for (bool first = true; left > 0; first = false) {
      std::size_t n = std::min(left, kPiece);
      if (!sink(piece.data(), n)) return true;
      left -= n;
      // The hold comes only after the first piece, so a held text has given exactly one piece.
      if (first && !WaitWhileHeld(sink)) return true;
    }
    return true;
  }
  std::string Fault(const std::string&) override { return ""; }

 private:
  // False when the text was cancelled meanwhile.
  static bool WaitWhileHeld(const SampleSink& sink) {
    for (;;) {
      {
        std::lock_guard lock(gFakeLock);
        gFake.Holding = gFake.Hold;
        if (!gFake.Hold) return true;
      }
      // An empty piece asks the worker's sink whether the text was cancelled; a cancel also drops
      // the hold.
      if (!sink(nullptr, 0)) {
        std::lock_guard lock(gFakeLock);
        gFake.Holding = gFake.Hold = false;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<TVoiceInfo> voices_;
  bool startFails_;
};

}  // namespace

void UseFakeSynth(std::vector<TVoiceInfo> voices, bool startFails) {
  {
    std::lock_guard lock(gFakeLock);
    // Clears any hold left by an earlier test, so it cannot stall the new worker.
    gFake = TFakeState{};
  }
  UseSynthForTests(std::make_unique<FakeSynth>(std::move(voices), startFails));
}

void HoldFakeSynth(bool hold) {
  std::lock_guard lock(gFakeLock);
  gFake.Hold = hold;
}

bool FakeSynthHolding() {
  std::lock_guard lock(gFakeLock);
  return gFake.Holding;
}

std::vector<TRequest> FakeSynthRequests() {
  std::lock_guard lock(gFakeLock);
  return gFake.Requests;
}

}  // namespace espeak
