// JPEG pictures of the picture module, decoded with libjpeg-turbo.
#include "platform/picture.h"

#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared before it, jerror.h needs jpeglib.h.
#include <jpeglib.h>
#include <jerror.h>

namespace picture {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoder with the message kept.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

// Gives the decoding up with Why as the reason.
[[noreturn]] void GiveUp(j_common_ptr cinfo, const char* why) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "%s", why);
  std::longjmp(err->back, 1);
}

// The work of the scans seen so far. libjpeg calls the monitor before each row of blocks it
// decodes, so a scan is counted, and refused, before any of its blocks is decoded.
struct WorkMonitor {
  jpeg_progress_mgr base;
  int scans = 0;
  int64_t coefficients = 0;
};

void OnProgress(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* work = reinterpret_cast<WorkMonitor*>(cinfo->progress);
  if (cinfo->input_scan_number == work->scans) return;
  work->scans = cinfo->input_scan_number;
  const int64_t band = cinfo->Se - cinfo->Ss + 1;  // 64 for a sequential scan
  for (int i = 0; i < cinfo->comps_in_scan; ++i)
    work->coefficients += band * cinfo->cur_comp_info[i]->width_in_blocks *
                          cinfo->cur_comp_info[i]->height_in_blocks;
  char why[JMSG_LENGTH_MAX];
  if (work->scans > MaxScans) {
    std::snprintf(why, sizeof why, "the picture has more than %d scans", MaxScans);
    GiveUp(common, why);
  }
  if (work->scans > 1 && work->coefficients > MaxCoefficientsDecoded) {
    std::snprintf(why, sizeof why, "the picture's scans decode more than %lld coefficients",
                  static_cast<long long>(MaxCoefficientsDecoded));
    GiveUp(common, why);
  }
}

void OnFatal(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  int code = cinfo->err->msg_code;
  if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
    std::snprintf(err->message, sizeof err->message,
                  "the picture needs more than %ld MB of memory to decode",
                  MaxWorkingMemory >> 20);
  else
    cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->back, 1);
}

// Warnings are mostly harmless (extra bytes between markers), but data that ends early (the
// file, or the picture's data before the next marker) would be filled with grey: such a
// picture counts as damaged, and decoding stops there rather than making up the rest of it.
void OnMessage(j_common_ptr cinfo, int level) {
  int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
    GiveUp(cinfo, "the picture's data ends early");
}

// The largest reduction that still covers the area: 8, 4, 2 or 1.
unsigned ScaleDenominator(const jpeg_decompress_struct& cinfo, TFitArea fit) {
  if (fit.Width <= 0 || fit.Height <= 0) return 1;
  for (unsigned d : {8u, 4u, 2u})
    if ((cinfo.image_width + d - 1) / d >= static_cast<unsigned>(fit.Width) &&
        (cinfo.image_height + d - 1) / d >= static_cast<unsigned>(fit.Height))
      return d;
  return 1;
}

uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

// Adobe writes CMYK inverted (0 = full ink); other writers store ink amounts.
uint32_t FromCmyk(const JSAMPLE* p, bool inverted) {
  unsigned c = p[0], m = p[1], y = p[2], k = p[3];
  if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
  return Rgb(c * k / 255, m * k / 255, y * k / 255);
}

void StoreRow(const j_decompress_ptr cinfo, const JSAMPLE* row, uint32_t* out) {
  bool cmyk = cinfo->out_color_space == JCS_CMYK;
  for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
    const JSAMPLE* p = row + x * static_cast<JDIMENSION>(cinfo->output_components);
    out[x] = cmyk ? FromCmyk(p, cinfo->saw_Adobe_marker) : Rgb(p[0], p[1], p[2]);
  }
}

// Decodes into Picture; false with err->message set. Every C++ object it touches lives in the
// caller's frame, so the jump back from libjpeg skips no destructor.
bool DecodeInto(jpeg_decompress_struct& cinfo, ErrorManager& err, WorkMonitor& work,
                std::string_view bytes, window::Image& picture, TFitArea fit) {
  if (setjmp(err.back)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &work.base;
  cinfo.mem->max_memory_to_use = MaxWorkingMemory;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width > MaxSide || cinfo.image_height > MaxSide) {
    std::snprintf(err.message, sizeof err.message,
                  "picture of %ux%u pixels is larger than %d pixels a side", cinfo.image_width,
                  cinfo.image_height, MaxSide);
    return false;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = ScaleDenominator(cinfo, fit);
  jpeg_calc_output_dimensions(&cinfo);
  if (static_cast<int64_t>(cinfo.output_width) * cinfo.output_height > MaxPixels) {
    std::snprintf(err.message, sizeof err.message,
                  "picture of %ux%u pixels is larger than %lld pixels in all",
                  cinfo.output_width, cinfo.output_height, static_cast<long long>(MaxPixels));
    return false;
  }
  jpeg_start_decompress(&cinfo);
  picture.width = static_cast<int>(cinfo.output_width);
  picture.height = static_cast<int>(cinfo.output_height);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
      cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    std::size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, row, 1);
    StoreRow(&cinfo, row[0], picture.pixels.data() + y * static_cast<std::size_t>(picture.width));
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, window::Image& picture, std::string& why, TFitArea fit) {
  picture = window::Image{};
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnFatal;
  err.base.emit_message = OnMessage;
  WorkMonitor work{};
  work.base.progress_monitor = OnProgress;
  bool ok = false;
  try {
    ok = DecodeInto(cinfo, err, work, bytes, picture, fit);
  } catch (const std::bad_alloc&) {
    std::snprintf(err.message, sizeof err.message, "not enough memory for the picture");
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    picture = window::Image{};
    why = err.message;
  }
  return ok;
}

}  // namespace picture
