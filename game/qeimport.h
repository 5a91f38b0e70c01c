// Media import, and the game script ("roteiro"): a plain text an author types in any editor,
// blocks of a game's places and slides between lines of dashes, read into the open game and
// written back from it. Neither operation saves the game; the edit menu does.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/qeconfig.h"
#include "game/qevars.h"

namespace qeimport {

// Option I of the edit menu: files of a folder the author names are copied into the game
// folder, one after another, under their own names.
void ImportMedia();
// Option R: a game script read into the open game: its general data after the author's
// confirmation, its places after the existing ones (or in place of a new game's placeholder).
// What the game has room for comes in; the author hears what was left out.
void ImportScript();
// Option G: the open game written as a game script.
void ExportScript();

// ---- the pieces of the import ----

// The characters the reader keeps of a line: a value as long as a game keeps after the
// longest tag ("[CATEGORIA]", "[POSFIGURA]"), and one more, so that a line cut there is still
// seen to be longer than its value may be.
inline constexpr std::size_t KeptLineLength = qevars::MaxTextLength + 11 + 1;
// The largest script a game has room for, as the export writes it, in lines and in bytes:
// block 1 (a name, an author and five comments) and, for every place, its separator, name,
// description and ten tags (a header takes eleven, but one place holds ten values: [DESVIO]
// stands for [ACERTO] and [ERRO] together), and for every slide its "*", five tags and ten
// text lines; each line KeptLineLength characters that a game holds (Windows-1252, up to three
// bytes each in UTF-8), with CR LF. A larger script is refused. (The reader keeps up to four
// bytes a character of a line, for characters from outside Windows-1252.)
inline constexpr std::size_t LargestScriptLines =
    7 + qevars::MaxPlaces * (13 + qevars::MaxSlides * std::size_t{16});
inline constexpr uint64_t LargestScriptBytes = LargestScriptLines * (3 * KeptLineLength + 2);

// The lines of a script file's bytes: UTF-8 is converted to Windows-1252; a line ends at LF,
// CR LF or a lone CR. Of each line only so much is kept that a value taken from it is still
// seen to be longer than a game keeps (qevars::MaxTextLength), and cut to that with a notice.
std::vector<std::string> ScriptLines(std::string_view Bytes);
// The lines of a file read whole hold a separator line and a line that is exactly "*".
bool IsScriptFile(const std::vector<std::string>& Lines);

using TScriptBlock = std::deque<std::string>;
struct TScriptReader {
  const std::vector<std::string>& Lines;
  std::size_t Next = 0;
};
// The lines up to the next separator line or the end of the text (the separator is taken and
// belongs to no block). HasLines: the block holds a line; HasStar: one begins with '*'.
void ReadScriptBlock(TScriptReader& Reader, TScriptBlock& Block, bool& HasLines, bool& HasStar);
// The first line taken out of List; "----" when List is empty.
void PopScriptLine(TScriptBlock& List, std::string& Line);

// Something the import tells the author: a tag it ignored in a place's header (Key
// "QEDADIGN", with the place and the line), the slides a place had no room for ("QESLDMAX",
// with the place and how many), the values of a place cut to what a game keeps ("QETXTMAX",
// with the place and how many) or the places the game had no room for ("QELUGMAX", with the
// first of them and how many).
struct TNotice {
  std::string_view Key;
  std::string Place;
  std::string Line;
};
// One place block as a new place, with the slides it has room for (a notice tells of the
// others).
std::unique_ptr<qevars::TLugar> ImportScriptPlace(TScriptBlock Block,
                                                  std::vector<TNotice>& Notices);

// A script taken apart, before anything of it reaches the game.
struct TParsedScript {
  TScriptBlock GeneralData;       // block 1
  bool GeneralDataValid = false;  // block 1 holds a line and none begins with '*'
  std::vector<std::unique_ptr<qevars::TLugar>> Places;
  std::vector<TNotice> Notices;
  bool Complete = false;  // nothing was left out: at most Room places, each within its slides
};
// The blocks of Lines up to the end or two separators in a row; the places past Room are
// left out.
TParsedScript ParseScript(const std::vector<std::string>& Lines, int Room);

// Block 1 shown in the general data form, the game's dates and version beside it; true when
// the author confirmed, with the form's values in Values. The game is not changed.
bool EditImportedGeneralData(TScriptBlock Block, qeconfig::TGeneralDataValues& Values);

// The game as a game script, CR LF after every line.
std::string ScriptText(const qevars::TJogo& Game);

}  // namespace qeimport
