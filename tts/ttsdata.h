// What the built-in voice's data loaders share: reading a data file and saying why a line or a
// file was refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ttsdata {

// The bytes of a data file; nothing when it cannot be read, which is also reported.
std::optional<std::string> ReadDataFile(std::string_view fileName);
// The lines of a data file's bytes (a line ends at LF, one CR before it is dropped).
std::vector<std::string> SplitDataLines(std::string_view content);
// One line on standard error and a "diag" line in the test trace: "<file>:<line>: <why>".
void ReportDataError(std::string_view fileName, int lineNumber, std::string_view why);

}  // namespace ttsdata
