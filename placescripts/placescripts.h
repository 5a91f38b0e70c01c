// Per-place scripts: a game programmed place by place. Each place may have an entry section
// ("@<name>_entra", run before the place is shown) and an exit section ("@<name>_sai", run
// after its answer was judged) in the program file named like the game file; a section reads
// and changes the score and the next place through PONTOS and LUGAR. The place editor's
// programming menu edits one section at a time in the outside text editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace placescripts {

// The file the player runs the sections of: the game file's name less its last four
// characters, followed by ".PRO".
std::string PlaceProgramFile();
// Name (blanks written as '_') followed by Suffix ("_entra" or "_sai").
std::string SectionName(std::string_view Name, std::string_view Suffix);

// Runs one section of ProgramFile. When it ran to its end the score becomes PONTOS (unless
// that is not a number) and, when the section changed LUGAR, CurrentPlace the place it names
// (-1 when none). A failing section is reported with its line and makes CurrentPlace -1, as a
// section stopped by Ctrl+Break does unreported. A missing file or section changes nothing.
// Gives the run's result.
int RunPlaceScript(const std::string& ProgramFile, std::string_view Section,
                   int32_t& CurrentPlace);

// Edits section Section of the program file of GameOrBaseFile (its name less ".brl", followed
// by ".pro") in the outside editor, through a temporary file, and puts it back in its place
// followed by "*-*"; a new section starts from a template. With Section empty the whole file
// is opened. When the editor still runs after the edit was taken, each later save of the
// temporary file replaces the section in the program file, from the message pumps, until the
// editor has ended; a later save that cannot be put in is said ("QESECNAO"), with the name of
// the temporary file, which then stays.
void EditScriptSection(const std::string& GameOrBaseFile, std::string_view Section);

// The programming menu of place PlaceIndex, until the author ends it.
void PlaceProgrammingMenu(int PlaceIndex);

// A new empty file with the prefix "$$$" in the temporary folder; its full name, empty when
// none could be made.
std::string MakeTempFileName();

void ResetForTests();

}  // namespace placescripts
