// The libmpv player: one mpv handle, started once and given one file after another.
// Commands and property changes are sent asynchronously, and what the program asks about
// (loaded, failed, length, position, the end) comes from mpv's events, read by every pump.
// Two things wait for mpv: AwaitLoad, for at most the time it is given, and the destructor,
// until mpv's threads have ended. A file is loaded paused and kept open at its end, so
// that position, seek and play again work as on the other players. Between files the
// handle keeps its sound output, so the next sound starts without opening it again. Video
// is rendered with mpv's software renderer and drawn into the console window's framebuffer.
// libmpv, with the two hundred libraries it brings, is loaded when the first player starts,
// not with the program: most runs play no medium, and its load took most of every start.
#include <mpv/client.h>
#include <mpv/render.h>

#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/diag.h"
#include "platform/dynlib.h"
#include "platform/mediaplayers.h"
#include "platform/messages.h"

namespace media {

namespace {

// The low byte of a request's reply id says what it asks. A duration request carries the
// generation of its file above it, so that the answer about an earlier file is known; the
// answers to loads are matched by counting, since mpv answers them in order.
enum : uint64_t { kOtherReply = 0, kLoadReply = 1, kDurationReply = 2 };
// Observed properties, by reply id.
enum : uint64_t { kEofReached = 1, kTimePos = 2, kPause = 3, kCurrentAo = 4 };

// The library of Debian's libmpv2, whose soname follows the client API's major version.
constexpr const char* kLibrary = "libmpv.so.2";
static_assert(MPV_CLIENT_API_VERSION >> 16 == 2, "the API of another libmpv soname");

// Each function of libmpv the player calls is a pointer of the same name, which the calls
// below find before the library's own declaration; LoadMpv fills them.
#define MPV_FUNCTIONS(X)                                                                   \
  X(mpv_create) X(mpv_set_option_string) X(mpv_initialize) X(mpv_error_string)             \
  X(mpv_terminate_destroy) X(mpv_observe_property) X(mpv_set_wakeup_callback)              \
  X(mpv_wait_event) X(mpv_command_node_async) X(mpv_command_async)                         \
  X(mpv_get_property_async) X(mpv_set_property_async) X(mpv_render_context_create)         \
  X(mpv_render_context_free) X(mpv_render_context_update) X(mpv_render_context_render)
MPV_FUNCTIONS(DYNLIB_POINTER)

// Loads libmpv on the first call, from whichever player's start comes first; false, with
// the loader's reason in Why, when it cannot be loaded or lacks a function.
bool LoadMpv(std::string& why) {
  static const dynlib::TLoaded mpv = dynlib::LoadSystem(kLibrary, {MPV_FUNCTIONS(DYNLIB_ENTRY)});
  if (!mpv.Loaded) why = "libmpv cannot be loaded: " + mpv.Failure;
  return mpv.Loaded;
}

// Starts an mpv handle, which takes a while (the library's load, the first time): on a
// thread of its own, so that the first open does not wait for it. Gives the handle, or
// nothing with the reason in Why.
mpv_handle* StartHandle(bool silent, std::string& why) {
  if (!LoadMpv(why)) return nullptr;
  mpv_handle* mpv = mpv_create();
  if (!mpv) {
    why = "libmpv cannot start";
    return nullptr;
  }
  auto set = [mpv](const char* name, const char* value) { mpv_set_option_string(mpv, name, value); };
  set("ao", silent ? "null" : "pulse,alsa,null");
  set("vo", "libmpv");
  set("keep-open", "always");
  set("pause", "yes");
  set("idle", "yes");
  set("terminal", "no");
  set("input-default-bindings", "no");
  set("audio-display", "no");
  // Only the file itself: no playlist expansion, scripts or downloaders.
  set("demuxer", "lavf");
  set("load-scripts", "no");
  set("ytdl", "no");
  if (int error = mpv_initialize(mpv); error < 0) {
    why = std::string("libmpv cannot initialise: ") + mpv_error_string(error);
    mpv_terminate_destroy(mpv);
    return nullptr;
  }
  mpv_observe_property(mpv, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv, kPause, "pause", MPV_FORMAT_FLAG);
  if (!silent) mpv_observe_property(mpv, kCurrentAo, "current-ao", MPV_FORMAT_STRING);
  // Events wake the program's waits, so that a load or an end is seen at once.
  mpv_set_wakeup_callback(mpv, [](void*) { messages::Wake(); }, nullptr);
  return mpv;
}

class TMpvPlayer : public TPlayer {
 public:
  TMpvPlayer()
      : starting_(start_.get_future()), starter_([silent = NullAudio(), this] {
          start_.set_value(StartHandle(silent, startFailure_));
          messages::Wake();  // the next pump takes the handle and gives it the waiting file
        }) {}

  ~TMpvPlayer() override {
    starter_.join();
    if (!mpv_ && starting_.valid()) mpv_ = starting_.get();
    if (render_) mpv_render_context_free(render_);
    if (mpv_) mpv_terminate_destroy(mpv_);
  }

  // Until the handle has started, the file waits here and goes to mpv with the next pump.
  int Load(const std::string& path, TDeviceType type) override {
    file_ = TFile{};
    file_.Video = type == TDeviceType::Video;
    file_.Generation = ++generation_;
    frameWanted_ = false;
    waiting_ = path;
    if (!Started()) return startFailed_ ? ErrHardware : NoError;
    return SendLoad();
  }

  TLoadState LoadState() override {
    if (file_.Failed) return TLoadState::Failed;
    return file_.Loaded && file_.DurationKnown ? TLoadState::Ready : TLoadState::Loading;
  }

  // A real wait, on the real clock: the test mode's clock stands still.
  void AwaitLoad(uint32_t ms) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    if (!mpv_ && starting_.valid()) starting_.wait_until(end);
    SendWaitingLoad();
    if (!mpv_) return;
    for (Clock::time_point now = Clock::now(); LoadState() == TLoadState::Loading && now < end;
         now = Clock::now())
      Handle(mpv_wait_event(mpv_, std::chrono::duration<double>(end - now).count()));
  }

  void Unload() override {
    waiting_.reset();
    Pause();
    // A video file goes at once, so that its picture is not drawn again; a sound file stays
    // loaded, paused, until the next file replaces it, which keeps the sound output open.
    if (file_.Video) Command({"stop"});
    file_ = TFile{};
    file_.Unloaded = true;
  }

  uint32_t LengthMs() override { return ToMs(file_.Duration); }
  uint32_t PositionMs() override { return ToMs(file_.Position); }

  void Seek(uint32_t ms) override {
    file_.EofReached = false;
    if (!file_.Loaded) {
      file_.PendingSeek = ms;
      return;
    }
    file_.Position = ms / 1000.0;
    std::string seconds = std::to_string(ms / 1000.0);
    Command({"seek", seconds.c_str(), "absolute+exact"});
  }

  void Play() override {
    if (file_.EofReached) Seek(0);
    file_.Paused = false;
    SetAsync("pause", "no");
  }
  void Pause() override {
    file_.Paused = true;
    SetAsync("pause", "yes");
  }

  // mpv has read the whole file as soon as the sound output holds the rest of it; the end
  // is where it pauses by itself, once that rest has been heard.
  bool AtEnd() override { return file_.EofReached && file_.Paused; }

  void SetVideoArea(window::Rect area) override {
    area_ = area;
    frameWanted_ = true;
  }

  void Update() override {
    SendWaitingLoad();
    if (!mpv_) return;
    while (mpv_event* e = mpv_wait_event(mpv_, 0)) {
      if (e->event_id == MPV_EVENT_NONE) break;
      Handle(e);
    }
    if (!render_ || !file_.Video || area_.w <= 0 || area_.h <= 0) return;
    bool newFrame = (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
    if (newFrame || frameWanted_) DrawFrame();
  }

 private:
  // What is known of the file in hand.
  struct TFile {
    bool Video = false;
    bool Unloaded = false;  // put away: nothing more is learnt about it
    uint64_t Generation = 0;
    int64_t Entry = -1;     // mpv's playlist entry for it, once the load is answered
    bool Loaded = false, DurationKnown = false, Failed = false;
    bool EofReached = false, Paused = true;
    double Duration = 0, Position = 0;
    std::optional<uint32_t> PendingSeek;  // asked for before the file was loaded
  };

  static uint32_t ToMs(double seconds) {
    return seconds > 0 ? static_cast<uint32_t>(std::lround(seconds * 1000)) : 0;
  }

  // Whether the handle is there; takes it once its start has ended.
  bool Started() {
    if (mpv_) return true;
    if (startFailed_ || !starting_.valid() ||
        starting_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return false;
    mpv_ = starting_.get();
    startFailed_ = !mpv_;
    if (startFailed_) diag::Report("media", startFailure_);
    return mpv_ != nullptr;
  }

  void SendWaitingLoad() {
    if (!waiting_) return;
    if (Started()) {
      if (SendLoad() != NoError) file_.Failed = true;
    } else if (startFailed_) {
      waiting_.reset();
      file_.Failed = true;
    }
  }

  // The waiting file goes to mpv, paused or playing as asked meanwhile.
  int SendLoad() {
    std::string path = std::move(*waiting_);
    waiting_.reset();
    if (file_.Video && !render_ && !StartRenderer()) return ErrHardware;
    SetAsync("vid", file_.Video ? "auto" : "no");
    SetAsync("pause", file_.Paused ? "yes" : "no");
    mpv_node args[2];
    args[0].format = args[1].format = MPV_FORMAT_STRING;
    args[0].u.string = const_cast<char*>("loadfile");
    args[1].u.string = const_cast<char*>(path.c_str());
    mpv_node_list list{2, args, nullptr};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_ARRAY;
    command.u.list = &list;
    if (mpv_command_node_async(mpv_, kLoadReply, &command) < 0) return ErrInvalidFile;
    ++loadsSent_;
    return NoError;
  }

  // Events of earlier files may still come after a new load: what they say is kept by
  // playlist entry, and the file in hand takes what belongs to its own entry.
  void Handle(mpv_event* e) {
    switch (e->event_id) {
      case MPV_EVENT_COMMAND_REPLY:
        if ((e->reply_userdata & 0xFF) != kLoadReply) break;
        // The answers come in the order of the loads: the last is the file in hand's.
        if (++loadsAnswered_ != loadsSent_ || file_.Unloaded) break;
        if (e->error < 0)
          Fail(mpv_error_string(e->error));
        else
          file_.Entry = EntryOf(static_cast<mpv_event_command*>(e->data)->result);
        break;
      case MPV_EVENT_START_FILE:
        started_ = static_cast<mpv_event_start_file*>(e->data)->playlist_entry_id;
        break;
      case MPV_EVENT_FILE_LOADED: loaded_ = started_; break;
      case MPV_EVENT_END_FILE: {
        auto* end = static_cast<mpv_event_end_file*>(e->data);
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          failed_ = end->playlist_entry_id;
          failure_ = mpv_error_string(end->error);
        }
        break;
      }
      case MPV_EVENT_GET_PROPERTY_REPLY: {
        auto* p = static_cast<mpv_event_property*>(e->data);
        if (e->reply_userdata != ((file_.Generation << 8) | kDurationReply) || file_.Unloaded)
          break;
        if (e->error >= 0 && p->format == MPV_FORMAT_DOUBLE) file_.Duration = *static_cast<double*>(p->data);
        file_.DurationKnown = true;
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE:
        if (e->reply_userdata == kCurrentAo)
          ReportAudioOutput(static_cast<mpv_event_property*>(e->data));
        else if (file_.Loaded && !file_.Unloaded)
          Observe(e->reply_userdata, static_cast<mpv_event_property*>(e->data));
        break;
      default: break;
    }
    Settle();
  }

  // What the events said about the file in hand's entry.
  void Settle() {
    if (file_.Unloaded || file_.Entry < 0 || file_.Failed) return;
    if (failed_ == file_.Entry) {
      Fail(failure_);
      return;
    }
    if (file_.Loaded || loaded_ != file_.Entry) return;
    file_.Loaded = true;
    mpv_get_property_async(mpv_, (file_.Generation << 8) | kDurationReply, "duration",
                           MPV_FORMAT_DOUBLE);
    if (file_.PendingSeek) {
      uint32_t ms = *file_.PendingSeek;
      file_.PendingSeek.reset();
      Seek(ms);
    }
  }

  void Fail(const std::string& why) {
    file_.Failed = true;
    diag::Report("media", "libmpv cannot play the file: " + why);
  }

  static int64_t EntryOf(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP) return -1;
    for (int i = 0; i < result.u.list->num; ++i)
      if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
          result.u.list->values[i].format == MPV_FORMAT_INT64)
        return result.u.list->values[i].u.int64;
    return -1;
  }

  void Observe(uint64_t which, const mpv_event_property* p) {
    if (p->format == MPV_FORMAT_FLAG) {
      bool flag = *static_cast<int*>(p->data) != 0;
      if (which == kEofReached) file_.EofReached = flag;
      if (which == kPause) file_.Paused = flag;
    }
    if (p->format != MPV_FORMAT_DOUBLE) return;
    double value = *static_cast<double*>(p->data);
    if (which == kTimePos) file_.Position = value;
  }

  // Once per run: where no sound device could be opened, mpv plays into its null output.
  static void ReportAudioOutput(const mpv_event_property* p) {
    static bool reported = false;
    if (reported || p->format != MPV_FORMAT_STRING) return;
    if (std::string_view(*static_cast<char**>(p->data)) != "null") return;
    reported = true;
    diag::Report("media audio", "no sound device could be opened; media play silently");
  }

  void SetAsync(const char* name, const char* value) {
    if (mpv_) mpv_set_property_async(mpv_, kOtherReply, name, MPV_FORMAT_STRING, &value);
  }

  void Command(std::initializer_list<const char*> words) {
    if (!mpv_) return;
    std::vector<const char*> cmd(words);
    cmd.push_back(nullptr);
    mpv_command_async(mpv_, kOtherReply, cmd.data());
  }

  bool StartRenderer() {
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, mpv_, params) < 0) {
      render_ = nullptr;
      diag::Report("media video", "libmpv's software renderer cannot start");
      return false;
    }
    return true;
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

  std::string startFailure_;  // written by the start's thread before its future is ready
  std::promise<mpv_handle*> start_;
  std::future<mpv_handle*> starting_;
  bool startFailed_ = false;
  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::optional<std::string> waiting_;  // a file to load once the handle has started
  TFile file_;
  uint64_t generation_ = 0;
  int loadsSent_ = 0, loadsAnswered_ = 0;
  // The playlist entries mpv began last, loaded last and failed last, and why it failed.
  int64_t started_ = -1, loaded_ = -1, failed_ = -1;
  std::string failure_;
  window::Rect area_;
  window::Image frame_;
  bool frameWanted_ = false;
  std::thread starter_;  // starts the handle; the last member, so that the others are there
};

}  // namespace

std::unique_ptr<TPlayer> NewMpvPlayer() { return std::make_unique<TMpvPlayer>(); }

}  // namespace media
