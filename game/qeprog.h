// A game's program file: the advanced-programming menu of the edit menu, which generates a
// program from the places, creates an empty one, edits the current one in the outside text
// editor, attaches an existing one or detaches it; and the opening of any file in that editor.
#pragma once

#include <string>
#include <string_view>

namespace qeprog {

// The menu, run once; back to the edit menu afterwards.
void AdvancedProgrammingMenu();
// Opens FileName in the editor of [BRELVIN] EDITOR and waits until the author is back: the
// console has the foreground again and the editor has ended or the file was saved. True when
// the editor was started.
bool EditProgramFile(const std::string& FileName);
// The game file's name less a final ".brl" (any case), followed by ".pro".
std::string DefaultProgramFileName();
// The same for any game file or base name.
std::string ProgramFileNameFor(std::string_view GameOrBaseFile);
// Asks for a name, creates an empty program file and attaches it to the game, then with
// EditAfter opens it in the editor; true when the file was created.
bool CreateProgramFile(bool EditAfter);
// Attaches a program file chosen among the "*.pro" files.
void AttachProgram();
// The game no longer names a program file; no file is touched.
void DetachProgram();
// Edits the game's program file, offering to attach one first when there is none.
void EditCurrentProgram();
// Writes a program that presents every place in turn, with the branches of each place when
// the author asks for them, attaches it and opens it in the editor.
void GenerateProgram();

}  // namespace qeprog
