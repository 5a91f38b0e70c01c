#include "script/krjpeg.h"

#include <string>

#include "console/KrCrt.h"
#include "platform/jpeg.h"
#include "platform/testmode.h"

namespace krjpeg {

bool LoadJpegPicture(std::string_view JpegFile) {
  window::Image picture;
  std::string why;
  if (!jpeg::DecodeFile(JpegFile, picture, why)) {
    testmode::Diag(std::string("picture ") + std::string(JpegFile), why);
    return false;
  }
  KrCrt::SetPicture(std::move(picture));
  return true;
}

}  // namespace krjpeg
