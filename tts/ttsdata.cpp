/*
 * Reads and splits data files through the platform file helpers and reports faults as "file:line"
 * with the reason converted from CP1252 to UTF-8.
 */
#include "tts/ttsdata.h"

#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"

namespace ttsdata {

std::optional<std::string> ReadDataFile(std::string_view fileName) {
  auto content = files::ReadFile(fileName);
  if (!content) ReportDataError(fileName, 0, "cannot be read");
  return content;
}

std::vector<std::string> SplitDataLines(std::string_view content) {
  return files::SplitLines(content);
}

void ReportDataError(std::string_view fileName, int lineNumber, std::string_view why) {
  std::string where(fileName.empty() ? std::string_view("(data)") : fileName);
  if (lineNumber > 0) where += ":" + std::to_string(lineNumber);
  diag::Report("built-in voice data " + where, text::Cp1252ToUtf8(why));
}

}  // namespace ttsdata
