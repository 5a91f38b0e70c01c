// The prompt of the file chooser: a typed name, folder or pattern, and the list below it.
#include <string>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krarq.h"
#include "widgets/krarq_internal.h"

namespace krarq {

namespace {

// The longest name the edit field accepts.
constexpr int kMaxTypedName = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HoldsFolder(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

}  // namespace

void AskFileName(int ListHeight, const std::string& Mask, std::string& FileName) {
  // The prompt repeats only after the list was left with Tab, which is signalled by two clicks.
  for (;;) {
    FileName.clear();
    std::string typed;
    char key = krwin::EditFieldAt(typed, KrCrt::CursorCol(), KrCrt::CursorRow(), kMaxTypedName,
                                  true);
    detail::KeepChooserKey(key);
    // Esc, or Enter on an empty field, gives up and leaves FileName empty.
    if (key == keys::Esc || (key == keys::Enter && typed.empty())) return;
    std::string name(text::Trim(typed));
    // An existing folder gets a '\', so "dir" lists as "dir\", and ChooseFile then lists "*.*"
    // inside it.
    if (!name.empty() && files::FolderExists(name) && !IsSeparator(name.back()) &&
        name.back() != ':')
      name += '\\';
    std::size_t cut = name.find_last_of("\\/");
    // The typed folder is kept so that a bare name picked from the list can be prefixed with it.
    std::string folder = cut == std::string::npos ? "" : name.substr(0, cut + 1);
    if (name.empty()) name = Mask;
    // The list appears for any ending key but Enter, or for any name that holds '*'.
    if (key != keys::Enter || name.find('*') != std::string::npos) {
      int col = KrCrt::CursorCol(), row = KrCrt::CursorRow();
      std::string chosen;
      ChooseFile(col, row, KrCrt::ScreenWidth, row + ListHeight - 1, name, files::AttrArchive,
                 SortByName, chosen);
      name = chosen;
    }
    if (name == "@TAB@") {
      krwin::PlayClick();
      krwin::PlayClick();
      continue;
    }
    FileName = HoldsFolder(name) ? name : folder + name;
    return;
  }
}

void AskAnyFileName(int ListHeight, std::string& FileName) {
  AskFileName(ListHeight, "*.*", FileName);
}

}  // namespace krarq
