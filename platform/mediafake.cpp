/*
 * Implements the test players: each one adds itself to its backend's list when made and removes
 * itself when destroyed, so the backend's Advance and FinishLoads reach every live player. Their
 * requests are appended to the backend's Log. Position moves only when a test calls Advance, and
 * with SlowLoads a load ends only through FinishLoads.
 */
#include "platform/mediafake.h"

#include <algorithm>
#include <filesystem>

namespace media {

class TFakeBackend::TFakePlayer : public TPlayer {
 public:
  explicit TFakePlayer(TFakeBackend& owner) : owner_(owner) { owner_.players_.push_back(this); }
  ~TFakePlayer() override { std::erase(owner_.players_, this); }
  int Load(const std::string& hostPath, TDeviceType type) override {
    constexpr const char* kTypes[] = {"wave", "midi", "audio", "video"};
    owner_.Log.push_back("open " + std::filesystem::path(hostPath).filename().string() + " " +
                         kTypes[static_cast<int>(type)]);
    // Returns before the state and position are reset, so a failed load leaves the player as it
    // was.
    if (owner_.LoadError) return owner_.LoadError;
    state_ = owner_.SlowLoads ? TLoadState::Loading : TLoadState::Ready;
    position_ = 0;
    playing_ = false;
    return NoError;
  }
  TLoadState LoadState() override { return state_; }
  void Unload() override {
    playing_ = false;
    owner_.Log.push_back("close");
  }
  // Stays 0 until the load is Ready; with SlowLoads, that means until FinishLoads(true).
  uint32_t LengthMs() override { return state_ == TLoadState::Ready ? owner_.LengthMs : 0; }
  uint32_t PositionMs() override { return position_; }
  void Seek(uint32_t ms) override {
    position_ = std::min(ms, owner_.LengthMs);
    owner_.Log.push_back("seek " + std::to_string(ms));
  }
  void Play() override {
    playing_ = true;
    owner_.Log.push_back("play");
  }
  void Pause() override {
    playing_ = false;
    owner_.Log.push_back("pause");
  }
  bool AtEnd() override { return position_ >= owner_.LengthMs; }
  void SetVideoArea(window::Rect r) override {
    owner_.Log.push_back("area " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                         std::to_string(r.w) + " " + std::to_string(r.h));
  }
  void Advance(uint32_t ms) {
    // Clamped at the length: on a 1000 ms file, Advance(1500) stops at 1000, which AtEnd then
    // reports.
    if (playing_ && state_ == TLoadState::Ready) position_ = std::min(owner_.LengthMs, position_ + ms);
  }
  void FinishLoad(bool playable) {
    // Only a player still loading changes; Ready or Failed ones ignore later calls.
    if (state_ == TLoadState::Loading) state_ = playable ? TLoadState::Ready : TLoadState::Failed;
  }

 private:
  TFakeBackend& owner_;
  TLoadState state_ = TLoadState::Loading;
  uint32_t position_ = 0;
  bool playing_ = false;
};

TFakeBackend::TFakeBackend() { SetBackendForTests(this); }

TFakeBackend::~TFakeBackend() {
  // Player destructors erase themselves from players_, so they must run while this object is
  // alive.
  ResetForTests();  // the players go before their backend
  SetBackendForTests(nullptr);
}

void TFakeBackend::Advance(uint32_t ms) {
  for (TFakePlayer* p : players_) p->Advance(ms);
}

void TFakeBackend::FinishLoads(bool playable) {
  for (TFakePlayer* p : players_) p->FinishLoad(playable);
}

std::unique_ptr<TPlayer> TFakeBackend::NewPlayer(TDeviceType) {
  ++PlayersMade;
  return std::make_unique<TFakePlayer>(*this);
}

}  // namespace media
