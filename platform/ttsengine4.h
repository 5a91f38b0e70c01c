// The text-to-speech engine family of engine type 4, on the speech worker: an enumerator of
// engine modes (the Portuguese voices), an engine selected from a mode with its audio
// destination (the wave device or a wave file), speed in words per minute, pitch in hertz,
// queued texts, and two notification sinks.
//
// Notices reach the sinks on the main thread, inside the message pumps (and inside
// AudioReset). Every text that started gets exactly one done notice; audio start and stop
// come in pairs; once AudioReset has returned, nothing more arrives about earlier texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ttsengine4 {

enum : int32_t {
  NOERROR = 0,
  S_FALSE = 1,
  E_FAIL = static_cast<int32_t>(0x80004005),
  E_INVALIDARG = static_cast<int32_t>(0x80070057),
};

// Attributes named by AttribChanged.
enum : uint32_t { TTSNSAC_PITCH = 2, TTSNSAC_SPEED = 4 };

// Character set of TextData: plain text.
inline constexpr int CHARSET_TEXT = 0;

struct TTSMODEINFO {
  uint32_t gModeID = 0;
  std::string szModeName;  // Windows-1252
  std::string szLanguage;  // "pt-br", "pt", ...
};

class ITTSBufNotifySink {
 public:
  virtual ~ITTSBufNotifySink() = default;
  virtual int32_t TextDataDone(uint64_t qTimeStamp, uint32_t dwFlags) = 0;
  virtual int32_t TextDataStarted(uint64_t qTimeStamp) = 0;
};

class ITTSNotifySinkA {
 public:
  virtual ~ITTSNotifySinkA() = default;
  virtual int32_t AttribChanged(uint32_t dwAttribute) = 0;
  virtual int32_t AudioStart(uint64_t qTimeStamp) = 0;
  virtual int32_t AudioStop(uint64_t qTimeStamp) = 0;
};

// ---- audio destinations ----
struct TAudioDest;
std::shared_ptr<TAudioDest> CreateMultiMediaDest();
std::shared_ptr<TAudioDest> CreateFileDest();
// Makes the file destination write (flags 1: create) the wave file; 0 when it could.
int32_t FileDestSet(TAudioDest& dest, std::string_view fileName, uint32_t flags);
// Writes the file out as far as it goes.
void FileDestFlush(TAudioDest& dest);

// ---- the enumerator ----
struct TEnumerator;
// None when no engine is installed (the synthesizer cannot start).
std::shared_ptr<TEnumerator> CreateEnumerator();
void Reset(TEnumerator& e);
// The next mode: NOERROR, or S_FALSE when there is none left (mode left as it was).
int32_t Next(TEnumerator& e, TTSMODEINFO& mode);

// ---- the engine ----
struct TEngine;
// None when no mode has that identifier, the destination is missing or the mode's voice would
// say nothing (espeak::VoiceFault).
std::shared_ptr<TEngine> Select(TEnumerator& e, uint32_t modeId, std::shared_ptr<TAudioDest> dest);
int32_t Register(TEngine& engine, std::shared_ptr<ITTSNotifySinkA> sink, uint32_t& key);
int32_t UnRegister(TEngine& engine, uint32_t key);
// Queues a text (Windows-1252); its notices go to `sink`.
int32_t TextData(TEngine& engine, int charSet, uint32_t flags, std::string_view text,
                 std::shared_ptr<ITTSBufNotifySink> sink);
// Stops at once and forgets every queued text.
int32_t AudioReset(TEngine& engine);
// Attributes: speed in words per minute and pitch in hertz, both kept in the engine's range.
int32_t SpeedSet(TEngine& engine, uint32_t wordsPerMinute);
int32_t PitchSet(TEngine& engine, uint16_t hertz);

void ResetForTests();

}  // namespace ttsengine4
