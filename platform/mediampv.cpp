// The libmpv player: one mpv handle per open device. The file is loaded paused and kept open
// at its end, so that position, seek and play again work as on the other players; video is
// rendered with mpv's software renderer and drawn into the console window's framebuffer.
#include <mpv/client.h>
#include <mpv/render.h>

#include <cmath>

#include "platform/mediaplayers.h"
#include "platform/testmode.h"

namespace media {

namespace {

constexpr int kLoadTimeoutMs = 10000;
constexpr int kLoadStepMs = 100;

class TMpvPlayer : public TPlayer {
 public:
  explicit TMpvPlayer(bool video) : video_(video) {}

  ~TMpvPlayer() override {
    if (render_) mpv_render_context_free(render_);
    if (mpv_) mpv_terminate_destroy(mpv_);
  }

  int Load(const std::string& path) {
    mpv_ = mpv_create();
    if (!mpv_) {
      testmode::Diag("media", "libmpv cannot start");
      return ErrHardware;
    }
    bool silent = NullAudio();
    Set("ao", silent ? "null" : "pulse,alsa,null");
    Set("vo", video_ ? "libmpv" : "null");
    if (!video_) Set("vid", "no");
    Set("keep-open", "always");
    Set("pause", "yes");
    Set("idle", "yes");
    Set("terminal", "no");
    Set("input-default-bindings", "no");
    Set("audio-display", "no");
    // Only the file itself: no playlist expansion, scripts or downloaders.
    Set("demuxer", "lavf");
    Set("load-scripts", "no");
    Set("ytdl", "no");
    if (mpv_initialize(mpv_) < 0) {
      testmode::Diag("media", "libmpv cannot initialise");
      return ErrHardware;
    }
    if (video_ && !StartRenderer()) return ErrHardware;
    const char* cmd[] = {"loadfile", path.c_str(), nullptr};
    if (mpv_command(mpv_, cmd) < 0) return ErrInvalidFile;
    int error = AwaitLoad();
    if (!error && !silent) ReportAudioOutput();
    return error;
  }

  uint32_t LengthMs() override { return Ms("duration"); }
  uint32_t PositionMs() override { return Ms("time-pos"); }

  void Seek(uint32_t ms) override {
    std::string seconds = std::to_string(ms / 1000.0);
    const char* cmd[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    mpv_command(mpv_, cmd);
  }

  void Play() override {
    if (Flag("eof-reached")) Seek(0);
    Set("pause", "no");
  }
  void Pause() override { Set("pause", "yes"); }
  bool AtEnd() override { return Flag("eof-reached"); }

  void SetVideoArea(window::Rect area) override {
    area_ = area;
    frameWanted_ = true;
  }

  void Update() override {
    while (mpv_event* e = mpv_wait_event(mpv_, 0)) {
      if (e->event_id == MPV_EVENT_NONE) break;
    }
    if (!render_ || area_.w <= 0 || area_.h <= 0) return;
    bool newFrame = (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
    if (newFrame || frameWanted_) DrawFrame();
  }

  // Renders the current frame stretched over the area (black bars keep its aspect).
  void DrawFrame() {
    frameWanted_ = false;
    if (frame_.width != area_.w || frame_.height != area_.h) {
      frame_.width = area_.w;
      frame_.height = area_.h;
      frame_.pixels.assign(static_cast<std::size_t>(area_.w) * area_.h, 0);
    }
    int size[2] = {area_.w, area_.h};
    std::size_t stride = static_cast<std::size_t>(area_.w) * 4;
    char format[] = "bgr0";  // the bytes of a little-endian 0x00RRGGBB pixel
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, frame_.pixels.data()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(render_, params) < 0) return;
    for (auto& p : frame_.pixels) p &= 0xFFFFFF;
    window::DrawImage(frame_, area_.x, area_.y);
    window::Present();
  }

 private:
  void Set(const char* name, const char* value) { mpv_set_option_string(mpv_, name, value); }

  uint32_t Ms(const char* property) {
    double seconds = 0;
    if (mpv_get_property(mpv_, property, MPV_FORMAT_DOUBLE, &seconds) < 0 || !(seconds > 0))
      return 0;
    return static_cast<uint32_t>(std::lround(seconds * 1000));
  }

  bool Flag(const char* property) {
    int flag = 0;
    return mpv_get_property(mpv_, property, MPV_FORMAT_FLAG, &flag) >= 0 && flag;
  }

  bool StartRenderer() {
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, mpv_, params) < 0) {
      render_ = nullptr;
      testmode::Diag("media video", "libmpv's software renderer cannot start");
      return false;
    }
    return true;
  }

  // Opening is synchronous: the file is loaded, or it cannot be played.
  int AwaitLoad() {
    for (int waited = 0; waited < kLoadTimeoutMs; waited += kLoadStepMs) {
      mpv_event* e = mpv_wait_event(mpv_, kLoadStepMs / 1000.0);
      if (e->event_id == MPV_EVENT_FILE_LOADED) return NoError;
      if (e->event_id == MPV_EVENT_END_FILE) return ErrInvalidFile;
    }
    testmode::Diag("media", "libmpv did not load the file in time");
    return ErrHardware;
  }

  // Once per run: where no sound device could be opened, mpv plays into its null output.
  void ReportAudioOutput() {
    static bool reported = false;
    char* ao = mpv_get_property_string(mpv_, "current-ao");
    if (ao && std::string(ao) == "null" && !reported) {
      reported = true;
      testmode::Diag("media audio", "no sound device could be opened; media play silently");
    }
    mpv_free(ao);
  }

  bool video_;
  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  window::Rect area_;
  window::Image frame_;
  bool frameWanted_ = false;
};

}  // namespace

std::unique_ptr<TPlayer> OpenMpvPlayer(const std::string& hostPath, TDeviceType type,
                                       int& error) {
  auto player = std::make_unique<TMpvPlayer>(type == TDeviceType::Video);
  error = player->Load(hostPath);
  if (error) return nullptr;
  return player;
}

}  // namespace media
