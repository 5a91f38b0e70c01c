// Line splitting: the one rule by which every text file the system reads becomes lines.
#include "platform/files.h"

#include <algorithm>
#include <cstdint>

namespace files {

void TLineSplitter::Append(std::string_view part) {
  // Bytes this line may still take: with keep_ 4 and 3 already kept, a part "xyz" adds only "x",
  // and once the line is full the room is 0.
  const std::size_t room = keep_ - std::min(keep_, current_.size());
  current_.append(part.substr(0, room));
  // The cut mark is added to the line only when that character occurs among the bytes dropped from
  // this part.
  markCut_ = markCut_ || (cutMark_ != '\0' && part.size() > room &&
                          part.find(cutMark_, room) != std::string_view::npos);
  open_ = open_ || !part.empty();
}

void TLineSplitter::EndLine(std::vector<std::string>& lines, std::string_view end) {
  if (markCut_) current_ += cutMark_;
  if (keepEnds_) current_ += end;
  lines.push_back(std::move(current_));
  current_.clear();
  open_ = markCut_ = false;
}

void TLineSplitter::Take(std::string_view piece, std::vector<std::string>& lines) {
  // The next CR and the next LF, each looked for again only once passed (memchr is fast).
  std::size_t at = 0, cr = piece.find('\r'), lf = piece.find('\n');
  while (at < piece.size()) {
    // A CR that ended the previous piece still pairs with an LF that starts this one, so "a\r"
    // followed by "\nb" gives one line "a" ended by CRLF.
    if (afterCr_) {
      afterCr_ = false;
      const bool crLf = piece[at] == '\n';
      at += crLf ? 1 : 0;
      EndLine(lines, crLf ? "\r\n" : "\r");
      continue;
    }
    if (cr < at) cr = piece.find('\r', at);
    if (lf < at) lf = piece.find('\n', at);
    const std::size_t end = std::min(cr, lf);
    Append(piece.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
    // The line ends only once the next byte shows whether this is CR or CRLF.
    if (piece[end] == '\r') afterCr_ = true;
    else EndLine(lines, "\n");
  }
}

void TLineSplitter::Finish(std::vector<std::string>& lines) {
  // A last line with no end is still kept, but nothing follows a final end, so "a\n" gives one
  // line.
  if (afterCr_ || open_) EndLine(lines, afterCr_ ? "\r" : "");
  afterCr_ = false;
}

namespace {

std::vector<std::string> SplitWhole(std::string_view content, bool keepEnds) {
  std::vector<std::string> lines;
  // No length limit and no cut mark.
  TLineSplitter splitter(SIZE_MAX, '\0', keepEnds);
  splitter.Take(content, lines);
  splitter.Finish(lines);
  return lines;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) { return SplitWhole(content, false); }

std::vector<std::string> SplitLinesWithEnds(std::string_view content) {
  return SplitWhole(content, true);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  // The last line gets CRLF too.
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace files
