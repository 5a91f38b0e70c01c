// The helpers every widget of krform uses.
#include "widgets/krform.h"

#include <algorithm>

#include "console/KrCrt.h"
#include "speech/krwin.h"
#include "widgets/krform_internal.h"

namespace krform {

namespace detail {

// The result is always exactly Width characters, cut or padded with blanks; a width of zero or
// less gives an empty string.
std::string Padded(std::string_view Text, int Width) {
  if (Width <= 0) return {};
  std::string line(Text.substr(0, std::min<std::size_t>(Text.size(), Width)));
  line.resize(static_cast<std::size_t>(Width), ' ');
  return line;
}

void WriteAt(int Col, int Row, std::string_view Text) {
  KrCrt::MoveCursor(Col, Row);
  KrCrt::WriteChars(Text.data(), static_cast<uint16_t>(Text.size()));
}

// A recorded sound is used only when it is named and exists; otherwise the text is spoken.
void SpeakItem(const std::string& SoundName, const std::string& Text) {
  if (!SoundName.empty() && krwin::SoundFileExists(SoundName))
    krwin::PlaySoundByName(SoundName);
  else
    krwin::SpeakText(Text);
}

}  // namespace detail

void ResetForTests() {
  // Each widget kind's module state is cleared in turn.
  detail::ResetMenus();
  detail::ResetCheckList();
  detail::ResetForm();
}

}  // namespace krform
