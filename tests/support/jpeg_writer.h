// JPEG pictures made for tests with libjpeg's encoder.
#pragma once

#include <string>

#include "platform/window.h"

namespace testsupport {

enum class JpegKind { Rgb, Gray, AdobeCmyk, Progressive };

// The picture as a JPEG file image at quality 100; Gray keeps the green channel, AdobeCmyk
// writes inverted CMYK with the Adobe marker, as Photoshop does; Progressive is RGB in
// successive scans.
std::string EncodeJpeg(const window::Image& picture, JpegKind kind = JpegKind::Rgb);
// JPEG is lossy: true when got is want within a few steps per channel.
bool NearColour(uint32_t got, uint32_t want);
// The file image with the size its header claims changed (the data stays as it was).
std::string ClaimSize(std::string jpeg, int width, int height);
// The file image with its last scan repeated until the picture has Scans scans (the decoder
// warns of such a progression, and decodes every copy over again).
std::string RepeatLastScan(const std::string& jpeg, int scans);
// A picture of one colour.
window::Image SolidImage(int width, int height, uint32_t rgb);
// A picture whose every pixel differs from its neighbours, as a slide for the effects to copy.
window::Image PatternImage(int width, int height);

}  // namespace testsupport
