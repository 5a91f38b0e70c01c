#include "platform/mediafake.h"

#include <algorithm>
#include <filesystem>

namespace media {

class TFakeBackend::TFakePlayer : public TPlayer {
 public:
  TFakePlayer(TFakeBackend& owner, uint32_t length) : owner_(owner), length_(length) {
    owner_.players_.push_back(this);
  }
  ~TFakePlayer() override {
    std::erase(owner_.players_, this);
    owner_.Log.push_back("close");
  }
  uint32_t LengthMs() override { return length_; }
  uint32_t PositionMs() override { return position_; }
  void Seek(uint32_t ms) override {
    position_ = std::min(ms, length_);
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
  bool AtEnd() override { return position_ >= length_; }
  void SetVideoArea(window::Rect r) override {
    owner_.Log.push_back("area " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                         std::to_string(r.w) + " " + std::to_string(r.h));
  }
  void Advance(uint32_t ms) {
    if (playing_) position_ = std::min(length_, position_ + ms);
  }

 private:
  TFakeBackend& owner_;
  uint32_t length_;
  uint32_t position_ = 0;
  bool playing_ = false;
};

TFakeBackend::TFakeBackend() { SetBackendForTests(this); }

TFakeBackend::~TFakeBackend() {
  ResetForTests();  // the players go before their backend
  SetBackendForTests(nullptr);
}

void TFakeBackend::Advance(uint32_t ms) {
  for (TFakePlayer* p : players_) p->Advance(ms);
}

std::unique_ptr<TPlayer> TFakeBackend::Open(const std::string& hostPath, TDeviceType type,
                                            int& error) {
  constexpr const char* kTypes[] = {"wave", "midi", "audio", "video"};
  Log.push_back("open " + std::filesystem::path(hostPath).filename().string() + " " +
                kTypes[static_cast<int>(type)]);
  error = OpenError;
  if (error) return nullptr;
  return std::make_unique<TFakePlayer>(*this, LengthMs);
}

}  // namespace media
