/*
 * Adapts the type 4 engine wrapper to the dispatcher's five operations. Init sends speech to the
 * wave device, or to a wave file when OutFile is not empty, selects a mode through the enumerator,
 * registers the notify sink and sets speed and pitch. The buffer sink handed over with each text
 * counts texts started and not finished, and the notify sink tracks whether audio plays. Both
 * write the shared state that IsSpeaking reads and Stop clears. Close flushes the file,
 * unregisters the sink and drops the engine objects.
 */
#include "speech/krsapi4.h"

#include <memory>

#include "console/KrCrt.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ttsengine4.h"
#include "speech/krsapi.h"
#include "speech/krwav.h"

namespace krsapi4 {

namespace {

constexpr std::size_t kTextBufferSize = 64000;

class TTSBufNotifySink;
class TTSNotifySink;

struct TState {
  std::shared_ptr<ttsengine4::TAudioDest> fileDest, mmDest;
  std::string outFile;
  bool toFile = false;
  std::shared_ptr<ttsengine4::TEnumerator> enumerator;
  std::unique_ptr<ttsengine4::TTSMODEINFO> mode;
  std::shared_ptr<ttsengine4::TEngine> engine;
  std::shared_ptr<TTSBufNotifySink> bufSink;
  std::shared_ptr<TTSNotifySink> notifySink;
  uint32_t sinkKey = 0;
  int pendingTexts = 0;  // texts the engine has started and not finished
  // Set by the notify sink's AudioStart, cleared by AudioStop or Sapi4Stop.
  bool audioActive = false;
};

// Never destroyed, as the type 5 adapter: an engine still held at the end of the run (a close
// at the start failure's report) would stop its speech through the speech worker, gone by then.
TState& gState = *new TState;

class TTSBufNotifySink : public ttsengine4::ITTSBufNotifySink {
 public:
  int32_t TextDataDone(uint64_t, uint32_t) override {
    if (gState.pendingTexts > 0) --gState.pendingTexts;
    return 0;
  }
  int32_t TextDataStarted(uint64_t) override {
    ++gState.pendingTexts;
    return 0;
  }
};

class TTSNotifySink : public ttsengine4::ITTSNotifySinkA {
 public:
  int32_t AttribChanged(uint32_t) override { return 0; }
  int32_t AudioStart(uint64_t) override {
    gState.audioActive = true;
    return 0;
  }
  int32_t AudioStop(uint64_t) override {
    gState.audioActive = false;
    return 0;
  }
};

// Engines may change the current folder; every start puts it back.
struct TFolderKeeper {
  std::string folder = files::CurrentFolder();
  ~TFolderKeeper() { files::SetCurrentFolder(folder); }
};

std::shared_ptr<ttsengine4::TAudioDest> MakeDestination() {
  if (!gState.toFile) return gState.mmDest = ttsengine4::CreateMultiMediaDest();
  gState.fileDest = ttsengine4::CreateFileDest();
  // On failure the file destination is dropped here, so the caller returns with no further
  // cleanup.
  if (ttsengine4::FileDestSet(*gState.fileDest, gState.outFile, 1) != 0) {
    gState.fileDest.reset();
    return nullptr;
  }
  return gState.fileDest;
}

// The Voice-th mode in enumeration order (the last one when there are fewer).
bool SelectMode(int voice, const std::shared_ptr<ttsengine4::TAudioDest>& dest) {
  gState.mode = std::make_unique<ttsengine4::TTSMODEINFO>();
  bool read = false;
  // All Voice calls are made, since |= does not stop at a failed one; read is true when at least
  // one succeeded, and only then is a mode selected.
  for (int i = 0; i < voice; ++i) read |= ttsengine4::Next(*gState.enumerator, *gState.mode) == 0;
  if (read) gState.engine = ttsengine4::Select(*gState.enumerator, gState.mode->gModeID, dest);
  return gState.engine != nullptr;
}

void ReleaseAfterFailedStart() {
  gState.fileDest.reset();
  gState.mmDest.reset();
  gState.enumerator.reset();
  gState.mode.reset();
  gState.engine.reset();
}

}  // namespace

bool Sapi4Init(int Voice, int Speed, int Tone, const std::string& OutFile) {
  gState.outFile = OutFile;
  gState.toFile = !OutFile.empty();
  // Voice 0 means the first mode.
  if (Voice == 0) Voice = 1;
  // Restores the current folder on every return below, failed ones included.
  TFolderKeeper keeper;
  auto dest = MakeDestination();
  if (!dest) return false;
  gState.enumerator = ttsengine4::CreateEnumerator();
  if (!gState.enumerator) {
    ReleaseAfterFailedStart();
    return false;
  }
  ttsengine4::Reset(*gState.enumerator);
  if (!SelectMode(Voice, dest)) {
    ReleaseAfterFailedStart();
    return false;
  }
  gState.bufSink = std::make_shared<TTSBufNotifySink>();
  gState.notifySink = std::make_shared<TTSNotifySink>();
  // Register fills sinkKey, which Sapi4Close later passes to UnRegister.
  ttsengine4::Register(*gState.engine, gState.notifySink, gState.sinkKey);
  // Zero keeps the engine's own speed or pitch.
  if (Speed != 0) ttsengine4::SpeedSet(*gState.engine, static_cast<uint32_t>(Speed));
  if (Tone != 0) ttsengine4::PitchSet(*gState.engine, static_cast<uint16_t>(Tone));
  return true;
}

void Sapi4Close() {
  // The file destination is flushed before it is dropped.
  if (gState.fileDest) ttsengine4::FileDestFlush(*gState.fileDest);
  gState.fileDest.reset();
  gState.mmDest.reset();
  gState.enumerator.reset();
  gState.bufSink.reset();
  // Unregistered before the engine is released, with the key from Sapi4Init.
  if (gState.notifySink && gState.engine) ttsengine4::UnRegister(*gState.engine, gState.sinkKey);
  gState.notifySink.reset();
  gState.engine.reset();
}

void Sapi4Speak(const std::string& Text) {
  std::string text(text::Trim(Text));
  if (text.empty()) return;
  // A single digit gets a period, so "7" is sent as "7.".
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') text += '.';
  // With no engine, or with a key waiting while WaveStopOnKey is set, the text is dropped.
  if (!gState.engine || (krwav::WaveStopOnKey && KrCrt::KeyWaiting())) return;
  // At most 63999 characters, one less than kTextBufferSize.
  if (text.size() > kTextBufferSize - 1) text.resize(kTextBufferSize - 1);
  if (gState.pendingTexts > 0) KrCrt::PauseMs(20);
  // A failed TextData clears both counters through Sapi4Stop, so IsSpeaking then answers false.
  if (ttsengine4::TextData(*gState.engine, ttsengine4::CHARSET_TEXT, 0, text, gState.bufSink) != 0)
    Sapi4Stop();
}

bool Sapi4IsSpeaking(bool TextOnly) {
  return gState.pendingTexts > 0 || (!TextOnly && gState.audioActive);
}

void Sapi4Stop() {
  // The audio reset runs only while audio plays, between pauses of 50 and 150 ms; the counters are
  // cleared either way.
  if (gState.audioActive && gState.engine) {
    KrCrt::PauseMs(50);
    ttsengine4::AudioReset(*gState.engine);
    KrCrt::PauseMs(150);
  }
  gState.audioActive = false;
  gState.pendingTexts = 0;
}

void RegisterEngine() {
  krsapi::TSpeechEngine e;
  e.Init = Sapi4Init;
  e.Close = Sapi4Close;
  e.Speak = Sapi4Speak;
  e.IsSpeaking = Sapi4IsSpeaking;
  e.Stop = Sapi4Stop;
  krsapi::RegisterSpeechEngine(krsapi::EngineSapi4, e);
}

void ResetForTests() {
  Sapi4Close();
  gState = TState{};
}

}  // namespace krsapi4
