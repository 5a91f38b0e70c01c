/*
 * Drives one voice per adapter. AdapterInit creates the voice, chooses the Voice-th installed
 * voice at rate Speed, keeps the speak-complete event and, given OutFile, sends the output to a
 * wave file. Speech is asynchronous; AdapterIsSpeaking polls the event, and AdapterClose waits for
 * it before closing the file and dropping every handle through AdapterRelease.
 */
#include "speech/krSapi5.h"

#include "console/KrCrt.h"
#include "platform/messages.h"
#include "platform/audio.h"

namespace krSapi5 {

bool AdapterInit(TVoiceAdapter& a, int Voice, int Speed, const std::string& OutFile) {
  a.Voice = voice5::CreateVoice(a.Registration);
  if (!a.Voice) return false;
  std::vector<voice5::TVoiceToken> tokens = voice5::GetVoices(*a.Voice);
  int n = static_cast<int>(tokens.size());
  if (n == 0) {
    a.Voice.reset();
    return false;
  }
  // Voice counts from 1: Voice 3 with two voices installed falls back to voice 1 and resets the
  // rate to 0 as well.
  if (Voice < 1 || Voice > n) {
    Voice = 1;
    Speed = 0;
  }
  if (voice5::SetVoice(*a.Voice, tokens[Voice - 1]) != voice5::S_OK) {
    a.Voice.reset();
    return false;
  }
  voice5::SetRate(*a.Voice, Speed);
  a.SpeakComplete = voice5::SpeakCompleteEvent(*a.Voice);
  if (!OutFile.empty()) {
    // A wave file that cannot be written leaves no engine to speak with.
    a.FileStream = voice5::CreateFileStream(a.Registration);
    if (!a.FileStream ||
        voice5::Open(*a.FileStream, OutFile, voice5::SSFMCreateForWrite, true) != voice5::S_OK) {
      a.FileStream.reset();
      a.Voice.reset();
      return false;
    }
    voice5::SetAudioOutputStream(*a.Voice, a.FileStream);
  }
  return true;
}

void AdapterClose(TVoiceAdapter& a) {
  while (AdapterIsSpeaking(a)) KrCrt::PauseMs(300);
  if (a.FileStream) voice5::Close(*a.FileStream);
  AdapterRelease(a);
}

void AdapterRelease(TVoiceAdapter& a) {
  a.FileStream.reset();
  a.Voice.reset();
  a.SpeakComplete.reset();
}

void AdapterSpeak(TVoiceAdapter& a, const std::string& Text) {
  const std::string& text = Text.empty() ? std::string(" ") : Text;
  if (!a.Voice ||
      voice5::Speak(*a.Voice, text, voice5::SVSFlagsAsync | voice5::SVSFIsNotXML) != voice5::S_OK)
    audio::SystemBeep();  // a failed speak sounds the system beep
}

bool AdapterIsSpeaking(TVoiceAdapter& a) {
  // A nonzero result of the 20 ms wait on the speak-complete event counts as not speaking.
  if (!a.Voice || voice5::WaitForSingleObject(a.SpeakComplete, 20)) return false;
  messages::Post(messages::SpeechBusyMessage);
  return true;
}

void AdapterStop(TVoiceAdapter& a) {
  if (!a.Voice) return;
  // Purging before speaking a single blank drops any queued speech.
  voice5::Speak(*a.Voice, " ", voice5::SVSFPurgeBeforeSpeak);
  KrCrt::PauseMs(50);
}

}  // namespace krSapi5
