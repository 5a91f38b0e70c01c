// The message table: every text the game writes or speaks is named by a key ("QEINIC").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qemsg {

// The text of Key; a key the table does not hold stands for itself.
std::string GetMessageText(std::string_view Key);

// The yes/no words of the game file and the forms.
std::string_view YesNoText(bool Flag);

// Writes the text of Key (nothing when NewLines < 0) with NewLines line breaks, then plays
// its recorded sound "<Key>.wav" when the message folder has one, else speaks the text, and
// waits until it has been heard (a key ends the wait and stays queued).
void SayMessage(std::string_view Key, int NewLines);
// Says Key on the given background and reads one key with echo: the key upper-cased (a-z
// only), or 0 for a special key (whose code is dropped).
char AskKeyMessage(std::string_view Key, int NewLines, uint8_t Background);
// A field of the form being built, labelled by Key's text and with Key as its sound, bound
// to Value; with Options empty it is a plain field.
void AddMessageField(std::string_view Key, std::string& Value, int MaxLen, int Width);
void AddMessageFieldWithOptions(std::string_view Key, std::string& Value, int MaxLen, int Width,
                                const std::string& Options);
// A menu item of the open pop-up menu labelled by Key, with Key as its sound.
void AddMessageMenuItem(std::string_view Key);
// Clears columns 40 to 80 of rows 7 to 19; the cursor stays where it was.
void ClearSidePanel();

}  // namespace qemsg
