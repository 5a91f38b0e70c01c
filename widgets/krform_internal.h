// What the widget files of krform share.
#pragma once

#include <string>
#include <string_view>

namespace krform::detail {

// Text followed by blanks and cut to Width characters; empty for a width of 0 or less.
std::string Padded(std::string_view Text, int Width);
void WriteAt(int Col, int Row, std::string_view Text);
// The recorded sound SoundName when there is one, else Text read by speech.
void SpeakItem(const std::string& SoundName, const std::string& Text);

void ResetMenus();
void ResetCheckList();
void ResetForm();

}  // namespace krform::detail
