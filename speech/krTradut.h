// The recorded voice: speaks phonetic-unit strings by joining recorded units of a diphone base
// and recorded letter sounds into one 8-bit 11025 Hz buffer that goes to the wave player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace krTradut {

// Folders with a trailing "\" once the base is open (OpenDiphoneBase sets them); the letters
// folder is also read by the front end and the number speaker.
extern const std::string& LettersFolder;
extern const std::string& DiphoneFolder;
// At most 8 characters; the voice profile chooses it before the base is opened.
extern std::string& DiphoneBaseName;

// 0 ready; 1 a folder, the index or the data file is missing; 2 the rules or exceptions.
int InitDiphoneSpeech();
// What the last InitDiphoneSpeech that failed could not find (Windows-1252), for its report.
const std::string& StartFailure();
// The same for the user, in Portuguese (Windows-1252): "Não foi possível ler" what, and where.
const std::string& StartFailureSaid();
bool OpenDiphoneBase();
void CloseDiphoneBase();
void SetDiphoneParams(int trim, int floor, int gap);
void SpeakTranscription(std::string_view units, bool noPunctuationPauses);

// Where a full buffer goes instead of the wave player (the image: header and samples), for
// the tools that write speech to files; empty gives playback back.
using BufferSink = std::function<void(const uint8_t* image, std::size_t size)>;
void SetBufferSink(BufferSink sink);
// Told of every unit that is not heard (noise false) or replaced by noise (noise true).
using UnheardUnitHook = std::function<void(const std::string& name, bool noise)>;
void SetUnheardUnitHook(UnheardUnitHook hook);

void ResetForTests();
// For tests: the letters folder OpenDiphoneBase would take, without a settings file or a base.
void SetLettersFolderForTests(std::string_view Folder);

}  // namespace krTradut
