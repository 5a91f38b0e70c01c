// JPEG pictures for the console: a JPEG file decoded in memory becomes the picture over the
// console text, as a bitmap file loaded by the console does.
#pragma once

#include <string_view>

namespace krjpeg {

// False, with a diag line saying why, when the file cannot be read or is not a JPEG picture
// that decodes; the console's picture is then left as it was.
bool LoadJpegPicture(std::string_view JpegFile);

}  // namespace krjpeg
