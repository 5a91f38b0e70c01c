/*
 * Decodes a JPEG file into an image that becomes the console's picture; a failed decode is
 * reported with its reason instead.
 */
#include "script/krjpeg.h"

#include <string>

#include "console/KrCrt.h"
#include "platform/diag.h"
#include "platform/picture.h"

namespace krjpeg {

bool LoadJpegPicture(std::string_view JpegFile) {
  window::Image image;
  std::string why;
  if (!picture::DecodeJpegFile(JpegFile, image, why)) {
    diag::Report(std::string("picture ") + std::string(JpegFile), why);
    return false;
  }
  KrCrt::SetPicture(std::move(image));
  return true;
}

}  // namespace krjpeg
