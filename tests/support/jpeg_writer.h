// JPEG pictures made for tests with libjpeg's encoder.
#pragma once

#include <string>

#include "platform/window.h"

namespace testsupport {

enum class JpegKind { Rgb, Gray, AdobeCmyk };

// The picture as a JPEG file image at quality 100; Gray keeps the green channel, AdobeCmyk
// writes inverted CMYK with the Adobe marker, as Photoshop does.
std::string EncodeJpeg(const window::Image& picture, JpegKind kind = JpegKind::Rgb);
// JPEG is lossy: true when got is want within a few steps per channel.
bool NearColour(uint32_t got, uint32_t want);
// A picture of one colour.
window::Image SolidImage(int width, int height, uint32_t rgb);

}  // namespace testsupport
