// The file list and the chooser that runs it.
#include "widgets/krarq.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <string_view>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krarq_internal.h"

namespace krarq {

namespace {

// ---- names ----

// The sort key of bytes 128..255: accented letters of Windows-1252 and the letters of the DOS
// code page at 128..165 fold to plain capitals; '-' stands for FE (after every letter) and '+'
// for 91 (the fold of æ and Æ).
constexpr std::string_view kFoldHigh =
    "CUEAAAACEEEIIIAA"
    "E--OOOUUYOU-----"
    "AIOUNN----------"
    "----------------"
    "AAAAAA+CEEEEIIII"
    "-NOOOOOX-UUUUY--"
    "AAAAAA+CEEEEIIII"
    "-NOOOOOX-UUUUY--";

// Bytes below 128 have only a-z raised to capitals; every higher byte is looked up at c - 128, so
// the table's eight rows of 16 cover 128..255 exactly.
unsigned char FoldChar(unsigned char c) {
  if (c < 128) return text::UpperAsciiChar(c);
  char f = kFoldHigh[c - 128];
  return f == '-' ? 0xFE : f == '+' ? 0x91 : static_cast<unsigned char>(f);
}

// The key has one byte per byte of the name, so comparing keys orders names without regard to
// case, with accented letters beside their plain capitals.
std::string SortKey(std::string_view name) {
  std::string key;
  for (char c : name) key += static_cast<char>(FoldChar(static_cast<unsigned char>(c)));
  return key;
}

// Where the folder part of a path ends: just after its last '\', '/' or ':' (0 when none).
std::size_t FolderEnd(std::string_view path) {
  // For example "C:\dir\*.txt" gives 7, the length of "C:\dir\", and "A:x" gives 2.
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// An empty folder becomes "\"; "C:\dir" becomes "C:\dir\", and a folder already ending in '\' or
// '/' is unchanged.
std::string WithBackslash(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

// ---- short 8.3 names, made as Windows makes them when the platform keeps none ----

bool IsShortNameChar(unsigned char c) {
  // Lower-case letters are not in the set, so callers raise a character to a capital before
  // testing it.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A name that is already a valid 8.3 name (in any letter case) is its own short name.
bool FitsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  // More than one dot never fits; with no dot at all, find and rfind both give npos and the test
  // passes.
  if (dot != name.rfind('.')) return false;
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // For example "README.TXT" fits, while "readme.text" (a four-letter extension) and ".profile"
  // (an empty stem) do not.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A name ending in a dot, such as "NAME.", is rejected.
  if (dot != std::string_view::npos && ext.empty()) return false;
  // Only ASCII letters are raised here, so any byte of 128 or more makes the name unfit.
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (!IsShortNameChar(text::UpperAsciiChar(static_cast<unsigned char>(c)))) return false;
  return true;
}

// The stem and extension of a made short name: blanks and leading dots go, the last dot
// parts the extension, the other dots go; letters fold to capitals, other characters to '_'.
void ShortNameParts(std::string_view name, std::string& base, std::string& ext) {
  // Leading dots are dropped only while nothing has been kept: "..a b.txt" becomes "ab.txt".
  std::string kept;
  for (char c : name)
    if (c != ' ' && !(c == '.' && kept.empty())) kept += c;
  std::size_t dot = kept.rfind('.');
  // A character is folded first, and anything the fold leaves outside the short-name set,
  // including the 0xFE and 0x91 fold results, becomes '_'.
  auto put = [](std::string& out, char c) {
    unsigned char f = FoldChar(static_cast<unsigned char>(c));
    out += IsShortNameChar(f) ? static_cast<char>(f) : '_';
  };
  base.clear();
  ext.clear();
  // The stem is not limited here; FolderShortNames cuts it to fit its "~n" tail, while the
  // extension stops at three characters.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '.') continue;
    if (dot == std::string::npos || i < dot) put(base, kept[i]);
    else if (ext.size() < 3) put(ext, kept[i]);
  }
  // An empty stem is replaced by "_", so a candidate never begins with the tail.
  if (base.empty()) base = "_";
}

// The short name of every entry of a folder, taken in the platform's (stable) order: names
// that fit keep themselves, the others get the first free "~n" tail.
std::map<std::string, std::string> FolderShortNames(const std::string& folder) {
  std::vector<std::string> names;
  files::SearchHandle handle;
  files::TSearchRec found;
  for (bool more = files::FindFirst(folder + "*", files::AttrAnyFile, handle, found); more;
       more = files::FindNext(handle, found))
    if (found.Name != "." && found.Name != "..") names.push_back(found.Name);
  std::map<std::string, std::string> shortNames;
  std::set<std::string> taken;
  // Names that already fit claim their upper-cased form first, so no made name can take one of
  // them, whatever the listing order.
  for (const auto& name : names)
    if (FitsShortName(name)) {
      shortNames[name] = name;
      taken.insert(text::UpperAscii(name));
    }
  for (const auto& name : names) {
    if (shortNames.count(name)) continue;
    std::string base, ext, candidate;
    ShortNameParts(name, base, ext);
    // The tail grows until the candidate is free: "My Document.docx" gives stem "MYDOCUMENT" and
    // extension "DOC", so "MYDOCU~1.DOC", then "MYDOCU~2.DOC", and at n = 10 "MYDOC~10.DOC".
    for (int n = 1;; ++n) {
      std::string tail = "~" + std::to_string(n);
      candidate = base.substr(0, 8 - tail.size()) + tail +
                  (ext.empty() ? "" : "." + ext);
      // The set's insert reports whether the candidate was new, which both reserves it and ends
      // the search.
      if (taken.insert(candidate).second) break;
    }
    shortNames[name] = candidate;
  }
  return shortNames;
}

// The chooser's rectangle.
struct TFileListArea {
  int X1 = 1, Y1 = 1, X2 = 1, Y2 = 1;
  // SetFileListArea makes Last - First equal Y2 - Y1, and scrolling moves both by the same amount.
  int First = 0, Last = 0;  // list positions shown on rows Y1..Y2
  // One blank before each name when the list has several rows, and nothing for a single-row list.
  std::string Prefix;
  int Width() const { return X2 - X1 + 1; }
};

// What the chooser covers, kept from its opening to its end.
struct TSavedArea {
  // Row r of each vector holds the characters, or attributes, of screen row Y1 + r, one byte per
  // column from X1 to X2.
  std::vector<std::string> Chars, Attrs;  // one entry per row of the rectangle
  uint8_t Attribute = 0;
  int Col = 1, Row = 1;
};

struct TState {
  char LastChooserKey = 0;
  std::vector<TMySearchRec> List;
  TFileListArea Area;
  TSavedArea Saved;
};

// The single module state: there is one list, one rectangle and one saved screen at a time.
TState gState;

}  // namespace

// A read-only view of gState's field; ResetForTests assigns a new value to gState, not a new
// object, so this reference stays bound.
const char& LastChooserKey = gState.LastChooserKey;

namespace {

// ---- the list ----

// Seconds since the epoch as a packed DOS date and time in local time (1980 to 2107).
int32_t PackDosTime(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm* tm = std::localtime(&t);
  // A failed conversion, or a year before 1980, gives the earliest packable day: year offset 0,
  // month 1 (1 << 21) and day 1 (1 << 16), at midnight.
  if (!tm || tm->tm_year < 80) return (1 << 21) | (1 << 16);
  if (tm->tm_year > 80 + 127) return static_cast<int32_t>(0xFF9FBF7Du);
  // The date's year offset is stored from bit 9, the month from bit 5 and the day in bits 0-4; the
  // time's hour is stored from bit 11 and the minute from bit 5. Seconds are halved, and a leap
  // second of 60 is first held at 59.
  uint32_t date = static_cast<uint32_t>(((tm->tm_year - 80) << 9) | ((tm->tm_mon + 1) << 5) |
                                        tm->tm_mday);
  uint32_t time = static_cast<uint32_t>((tm->tm_hour << 11) | (tm->tm_min << 5) |
                                        (std::min(tm->tm_sec, 59) / 2));
  return static_cast<int32_t>((date << 16) | time);
}

bool Listed(const files::TSearchRec& entry, uint16_t attr) {
  if (entry.Name == "." || entry.Name == "..") return false;
  // Attr 0 passes every entry here, since x & 0 always equals 0.
  if ((entry.Attr & attr) == attr) return true;
  // The archive attribute alone is read as "any plain file", so files without the archive bit are
  // listed too.
  return attr == files::AttrArchive &&
         (entry.Attr & (files::AttrDirectory | files::AttrVolumeId)) == 0;
}

// The folder is scanned at most once, and only when some listed name is not its own short name.
void AssignShortNames(const std::string& folder) {
  std::map<std::string, std::string> made;
  for (auto& rec : gState.List) {
    std::string& shortName = rec.FindData.AlternateFileName;
    if (FitsShortName(rec.Name)) {
      shortName = rec.Name;
      continue;
    }
    if (made.empty()) made = FolderShortNames(folder);
    shortName = made[rec.Name];
  }
}

// Every sort is stable, so entries that compare equal keep the platform's order.
void SortFileList(int mode) {
  auto nameLess = [](const TMySearchRec& a, const TMySearchRec& b) {
    return SortKey(a.Name) < SortKey(b.Name);
  };
  auto extension = [](const std::string& name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : text::UpperCp1252(name.substr(dot + 1));
  };
  switch (mode) {
    case SortByExtension:
      std::stable_sort(gState.List.begin(), gState.List.end(), [&](const auto& a, const auto& b) {
        std::string ea = extension(a.Name), eb = extension(b.Name);
        return ea != eb ? ea < eb : nameLess(a, b);
      });
      break;
    case SortBySize:
      std::stable_sort(gState.List.begin(), gState.List.end(),
                       [](const auto& a, const auto& b) { return a.Size < b.Size; });
      break;
    case SortByTime:
      std::stable_sort(gState.List.begin(), gState.List.end(), [](const auto& a, const auto& b) {
        // Packed times are compared unsigned, so year offsets of 64 and more, which set the sign
        // bit, still sort after earlier times.
        return static_cast<uint32_t>(a.Time) < static_cast<uint32_t>(b.Time);
      });
      break;
    default: std::stable_sort(gState.List.begin(), gState.List.end(), nameLess);
  }
}

// ---- the chooser's rectangle ----

constexpr uint8_t kListBackground = 6;
// Foreground colours; an attribute is the background times 16 plus one of these.
constexpr uint8_t kWhite = 15, kCyan = 3, kGreen = 2, kYellow = 14;

int Count() { return static_cast<int>(gState.List.size()); }
bool IsFile(int pos) { return pos >= 0 && pos < Count(); }
bool Shown(int pos) { return IsFile(pos) && pos >= gState.Area.First && pos <= gState.Area.Last; }
// Maps a list position to its screen row; it is meant for positions between First and Last.
int RowOf(int pos) { return gState.Area.Y1 + pos - gState.Area.First; }

// Rows past the screen are cut off, and the screen's last cell is never part of the list.
void SetFileListArea(int x1, int y1, int x2, int y2) {
  // x2 and y2 are clamped from x1 and y1 upward, so the rectangle never turns inside out.
  x1 = std::clamp(x1, 1, KrCrt::ScreenWidth);
  y1 = std::clamp(y1, 1, KrCrt::ScreenHeight);
  x2 = std::clamp(x2, x1, KrCrt::ScreenWidth);
  y2 = std::clamp(y2, y1, KrCrt::ScreenHeight);
  // For example, on an 80x25 screen the rectangle (1,20,80,25) keeps columns 1 to 79 only.
  if (x2 == KrCrt::ScreenWidth && y2 == KrCrt::ScreenHeight) x2 = KrCrt::ScreenWidth - 1;
  x2 = std::max(x2, x1);
  // First is 0 and Last is the last row's offset, so a six-row area first shows positions 0..5.
  gState.Area = TFileListArea{x1, y1, x2, y2, 0, y2 - y1, y1 == y2 ? "" : " "};
}

// This must follow SetFileListArea, because it reads the rectangle that call set; it also keeps
// the attribute and cursor that RestoreArea puts back.
void SaveArea() {
  gState.Saved = TSavedArea{{}, {}, KrCrt::TextAttribute, KrCrt::CursorCol(), KrCrt::CursorRow()};
  for (int row = gState.Area.Y1; row <= gState.Area.Y2; ++row) {
    std::string chars, attrs;
    for (int col = gState.Area.X1; col <= gState.Area.X2; ++col) {
      chars += KrCrt::ReadCellChar(col, row);
      attrs += static_cast<char>(KrCrt::ReadCellAttr(col, row));
    }
    gState.Saved.Chars.push_back(chars);
    gState.Saved.Attrs.push_back(attrs);
  }
}

// The text attribute is left changed, which is why RestoreArea and FileListStep set it again
// afterwards.
void WriteAt(int col, int row, uint8_t attribute, std::string_view s) {
  KrCrt::MoveCursor(col, row);
  KrCrt::TextAttribute = attribute;
  KrCrt::WriteChars(s.data(), static_cast<uint16_t>(s.size()));
}

// Runs of equal attribute go back as one piece each.
void RestoreArea() {
  for (std::size_t r = 0; r < gState.Saved.Chars.size(); ++r) {
    const std::string &chars = gState.Saved.Chars[r], &attrs = gState.Saved.Attrs[r];
    for (std::size_t start = 0, end; start < chars.size(); start = end) {
      // For example, the attributes "AAB" give two writes: two cells from X1 and one cell from X1
      // + 2.
      for (end = start + 1; end < chars.size() && attrs[end] == attrs[start];) ++end;
      WriteAt(gState.Area.X1 + static_cast<int>(start), gState.Area.Y1 + static_cast<int>(r),
              static_cast<uint8_t>(attrs[start]),
              std::string_view(chars).substr(start, end - start));
    }
  }
  // The attribute and cursor come back last, because every WriteAt above moved them.
  KrCrt::TextAttribute = gState.Saved.Attribute;
  KrCrt::MoveCursor(gState.Saved.Col, gState.Saved.Row);
}

// ---- drawing ----

uint8_t NormalColor(int pos) {
  const TMySearchRec& rec = gState.List[pos];
  // A mark shows green even on a folder.
  if (rec.Selected) return kGreen;
  return (rec.Attr & files::AttrDirectory) ? kCyan : kWhite;
}

std::string ItemText(int pos, bool filled) {
  // For example, a width of 20 with the prefix " " leaves room for 19 characters of the name.
  std::size_t room = static_cast<std::size_t>(gState.Area.Width()) - gState.Area.Prefix.size();
  std::string name = gState.List[pos].FindData.FileName.substr(0, room);
  // Padding to the full width covers what a longer name drew on this row before scrolling.
  if (filled) name.resize(room, ' ');
  return gState.Area.Prefix + name;
}

void DrawFileItem(int pos, uint8_t color) {
  if (!Shown(pos)) return;
  // Without padding, only the name's own cells change colour; it is used to highlight and
  // unhighlight the current item.
  WriteAt(gState.Area.X1, RowOf(pos), kListBackground * 16 + color, ItemText(pos, false));
}

void DrawFileList() {
  // Rows below the last file are not drawn, so the saved screen stays visible there.
  for (int pos = gState.Area.First; pos <= gState.Area.Last && IsFile(pos); ++pos)
    WriteAt(gState.Area.X1, RowOf(pos), kListBackground * 16 + NormalColor(pos),
            ItemText(pos, true));
}

// The window moves as little as needed to show pos, never before position 0 or past the last file.
// With First 0, Last 5, 20 files and pos 8, the shift is 3, giving 3..8; pos -1 or Count() moves
// it to an end at most.
void ScrollFileListTo(int pos, bool force) {
  int shift = 0;
  while (pos < gState.Area.First + shift && gState.Area.First + shift > 0) --shift;
  while (pos > gState.Area.Last + shift && gState.Area.Last + shift < Count() - 1) ++shift;
  gState.Area.First += shift;
  gState.Area.Last += shift;
  if (shift != 0 || force) DrawFileList();
}

// ---- marks and keys ----

void SetMark(int pos, bool on) {
  // Positions outside the list are ignored, so StepDown at the last file can mark pos + 1 without
  // harm.
  if (!IsFile(pos)) return;
  gState.List[pos].Selected = on;
  DrawFileItem(pos, NormalColor(pos));
}

void MarkRange(int from, int to, bool on) {
  // The range is cut to the list's bounds; there is one beep and one full redraw for the whole
  // range.
  for (int p = std::max(from, 0); p <= to && p < Count(); ++p) gState.List[p].Selected = on;
  krwin::PlayBeep();
  DrawFileList();
}

// Shift+Down marks the current file and the next, beeping only when the current one was unmarked;
// the position may pass the end, and FileListStep clamps it.
void StepDown(int& pos, bool shift) {
  if (shift && IsFile(pos)) {
    if (!gState.List[pos].Selected) krwin::PlayBeep();
    SetMark(pos, true);
    SetMark(pos + 1, true);
  }
  ++pos;
}

// Shift+Up unmarks only the current file, clicking when it was marked.
void StepUp(int& pos, bool shift) {
  if (shift && IsFile(pos)) {
    if (gState.List[pos].Selected) krwin::PlayClick();
    SetMark(pos, false);
  }
  --pos;
}

// Goes on one by one to the next file whose name begins with the letter (a-z without case).
void SearchLetter(int& pos, char letter) {
  unsigned char wanted = text::UpperAsciiChar(static_cast<unsigned char>(letter));
  // The search starts after pos and does not wrap; with no match, pos ends at Count(), one past
  // the last file.
  do ++pos;
  while (pos < Count() &&
         text::UpperAsciiChar(static_cast<unsigned char>(gState.List[pos].Name[0])) != wanted);
}

void ReadListKey(char& key, char& ext, bool& shift) {
  key = KrCrt::ReadKeyChar();
  ext = ' ';
  // A special key arrives as two reads; ext stays ' ' for an ordinary key.
  if (key == keys::Extended) ext = KrCrt::ReadKeyChar();
  shift = (KrCrt::LastKeyModifiers() & messages::ModShift) != 0;
}

// False for a key the list does not handle.
bool ApplyKey(int& pos, char key, char ext, bool shift, char& letter) {
  if (key == keys::Extended) {
    switch (static_cast<unsigned char>(ext)) {
      case keys::Down: StepDown(pos, shift); return true;
      case keys::Up: StepUp(pos, shift); return true;
      // Ten single steps, so Shift marks or unmarks along the way just as Down and Up do.
      case keys::PgDn: for (int i = 0; i < 10; ++i) StepDown(pos, shift); return true;
      case keys::PgUp: for (int i = 0; i < 10; ++i) StepUp(pos, shift); return true;
      case keys::Home:
      case keys::CtrlPgUp:
        // Shift+Home unmarks from the first file through the current one, and Shift+End marks from
        // the current one to the last.
        if (shift) MarkRange(0, pos, false);
        pos = 0;
        return true;
      case keys::End:
      case keys::CtrlPgDn:
        if (shift) MarkRange(pos, Count() - 1, true);
        pos = Count() - 1;
        return true;
      case keys::F5:
        // A special key searches for the byte 0: nothing matches, and the beep after the
        // last file flushes its code byte.
        letter = KrCrt::ReadKeyChar();
        SearchLetter(pos, letter);
        return true;
      case keys::CtrlF5: SearchLetter(pos, letter); return true;
      // Right and Left only choose what SpeakCurrent spells: the long name or the short name.
      case keys::Right:
      case keys::Left: return true;
      default: return false;
    }
  }
  switch (static_cast<unsigned char>(key)) {
    case keys::Space:
      if (IsFile(pos)) SetMark(pos, !gState.List[pos].Selected);
      return true;
    case '+': SetMark(pos, true); return true;
    case '-': SetMark(pos, false); return true;
    case '*':
    case '/':
      for (auto& rec : gState.List) rec.Selected = key == '*';
      DrawFileList();
      return true;
    // A focus gain is handled as a key that does nothing, so the current item is drawn and spoken.
    case KrCrt::KeyFocusGained: return true;
    case KrCrt::KeyFocusLost:
      while (!KrCrt::KeyWaiting()) messages::WaitMessage();
      return true;
    default: return false;
  }
}

void SpeakCurrent(int pos, char key, char ext) {
  const TMySearchRec& rec = gState.List[pos];
  if (key == keys::Extended && ext == keys::Right) return krwin::SpellText(rec.FindData.FileName);
  if (key == keys::Extended && ext == keys::Left) return krwin::SpellText(rec.FindData.AlternateFileName);
  // A beep before the name tells that it is marked.
  if (rec.Selected) krwin::PlayBeep();
  krwin::SpeakText(rec.FindData.FileName);
}

// Handles keys until one the list does not handle; the position comes back -1 when it ended
// outside the files or with Esc.
void FileListStep(int& pos, char& key, char& ext) {
  // This needs a non-empty list: with Count() 0 the upper bound would be below the lower one.
  pos = std::clamp(pos, 0, Count() - 1);
  ScrollFileListTo(pos, true);
  char letter = ' ';
  bool shift = false;
  KrCrt::MoveCursor(gState.Area.X1, RowOf(pos));
  // A made-up focus-gained key lets the first pass draw and speak the current file before any key
  // is read.
  key = static_cast<char>(KrCrt::KeyFocusGained);
  ext = ' ';
  for (;;) {
    // The current file is redrawn in its normal colour first, which removes the yellow before pos
    // moves.
    if (IsFile(pos)) DrawFileItem(pos, NormalColor(pos));
    bool handled = ApplyKey(pos, key, ext, shift, letter);
    // The position may rest one step outside the list, beeping, so the next key can step back in.
    pos = std::clamp(pos, -1, Count());
    ScrollFileListTo(pos, false);
    if (!IsFile(pos)) {
      krwin::PlayBeep();
      KrCrt::MoveCursor(gState.Area.X2, gState.Area.Y2);
    } else if (handled) {
      DrawFileItem(pos, kYellow);
      KrCrt::MoveCursor(gState.Area.X1, RowOf(pos));
      SpeakCurrent(pos, key, ext);
    }
    // An unhandled key ends the step and stays in key and ext for the caller.
    if (!handled) break;
    krwin::WaitWhileSpeaking();
    ReadListKey(key, ext, shift);
  }
  if (!IsFile(pos) || key == keys::Esc) {
    pos = -1;
  } else {
    DrawFileItem(pos, kYellow);
    // The list background that WriteAt left is kept, and only the foreground becomes white.
    KrCrt::TextAttribute = static_cast<uint8_t>((KrCrt::TextAttribute & 0xF0) | kWhite);
  }
}

// The position chosen with Enter (-1 when none is current), -1 for Esc, -2 for Tab.
int RunFileList(int start) {
  int pos = start;
  char key, ext;
  // Other unhandled keys start a new step; a position of -1 is clamped back to the first file
  // there.
  do FileListStep(pos, key, ext);
  while (key != keys::Esc && key != keys::Tab && key != keys::Enter);
  gState.LastChooserKey = key;
  // Enter while off the list also gives -1, as Esc does.
  return key == keys::Tab ? -2 : key == keys::Esc ? -1 : pos;
}

}  // namespace

const std::vector<TMySearchRec>& ListFiles(const std::string& Mask, uint16_t Attr) {
  gState.List.clear();
  // For example, "doc" becomes "doc*.*" and "a.t" becomes "a.t*".
  std::string pattern = Mask + (Mask.find('.') != std::string::npos ? "*" : "*.*");
  files::SearchHandle handle;
  files::TSearchRec found;
  for (bool more = files::FindFirst(pattern, Attr, handle, found); more;
       more = files::FindNext(handle, found)) {
    if (!Listed(found, Attr)) continue;
    TMySearchRec rec;
    rec.Time = PackDosTime(found.Time);
    rec.Size = found.Size;
    rec.Attr = static_cast<int32_t>(found.Attr);
    rec.Name = found.Name;
    rec.FindData.FileName = found.Name;
    gState.List.push_back(std::move(rec));
  }
  // With no folder in the pattern, the folder part is empty and the short names come from a search
  // of "*".
  AssignShortNames(pattern.substr(0, FolderEnd(pattern)));
  return gState.List;
}

void FreeFileList() { gState.List.clear(); }

void ChooseFile(int X1, int Y1, int X2, int Y2, const std::string& Mask, uint16_t Attr,
                int SortMode, std::string& Result) {
  Result.clear();
  std::string noted = files::CurrentFolder();
  std::size_t cut = FolderEnd(Mask);
  // When the mask's folder cannot be entered, nothing is listed, the folder is never changed, and
  // Result stays empty.
  if (cut > 0 && !files::SetCurrentFolder(Mask.substr(0, cut))) return;
  // The folder is read after entering it, so the comparison below uses the platform's own form of
  // both paths.
  std::string listed = files::CurrentFolder();
  ListFiles(Mask.substr(cut), Attr);
  if (!gState.List.empty()) {
    SortFileList(SortMode);
    // The area must be set before SaveArea reads it, and the list is sorted before the first
    // drawing.
    SetFileListArea(X1, Y1, X2, Y2);
    SaveArea();
    int pos = RunFileList(0);
    if (pos == -2) Result = "@TAB@";
    else if (pos >= 0)
      Result = (listed == noted ? "" : WithBackslash(listed)) + gState.List[pos].FindData.FileName;
    RestoreArea();
  }
  FreeFileList();
  // The list is freed and the noted folder restored whether or not anything matched.
  files::SetCurrentFolder(noted);
}

namespace detail {

void KeepChooserKey(char Key) { gState.LastChooserKey = Key; }

}  // namespace detail

void ResetForTests() { gState = TState{}; }

void SetLastChooserKeyForTests(char Key) { gState.LastChooserKey = Key; }

}  // namespace krarq
