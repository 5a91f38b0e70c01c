// Wildcard search: DOS wildcard matching, and find first / find next over a folder.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files_internal.h"
#include "platform/text.h"

namespace files {

using namespace detail;

namespace {

// '*' matches any run of characters, '?' any one; letters match without case. A star that
// turns out to match too little takes one more character and the rest is tried again from
// there: no recursion, and at most the name's length tries for each star.
bool PlainWildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' ||
                text::UpperCp1252Char(static_cast<unsigned char>(pattern[p])) ==
                    text::UpperCp1252Char(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "x.*" also matches "x": the dot before a final "*" is optional, as in DOS, and so is each
  // of several ".*" at the end. Whatever "x.*.*" matches, "x.*" matches too: the pattern is
  // tried without all of them and with one.
  std::string_view core = pattern;
  while (core.ends_with(".*")) core.remove_suffix(2);
  if (core.size() == pattern.size()) return PlainWildcardMatch(pattern, name);
  return PlainWildcardMatch(core, name) ||
         PlainWildcardMatch(pattern.substr(0, core.size() + 2), name);
}

bool FindFirst(std::string_view pattern, uint32_t attributes, SearchHandle& handle,
               TSearchRec& found) {
  handle = SearchHandle{};
  std::size_t cut = pattern.find_last_of("\\/");
  std::string folder, mask;
  if (cut == std::string_view::npos) {
    bool drive = pattern.size() >= 2 && pattern[1] == ':';
    folder = drive ? std::string(pattern.substr(0, 2)) : ".";
    mask = std::string(pattern.substr(drive ? 2 : 0));
  } else {
    folder = std::string(pattern.substr(0, cut + 1));
    mask = std::string(pattern.substr(cut + 1));
  }
  std::string dir = HostPath(folder);
  if (!HostIsDir(dir)) return false;
  std::vector<std::string> names = ListHostDir(dir);
  if (dir != "/") {
    names.push_back(".");
    names.push_back("..");
  }
  for (const auto& utf8 : names) {
    std::string full = (dir == "/" ? "" : dir) + "/" + utf8;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    TSearchRec rec;
    rec.Name = text::Utf8ToCp1252(utf8);
    bool dot = rec.Name == "." || rec.Name == "..";
    if (S_ISDIR(st.st_mode)) rec.Attr |= AttrDirectory;
    if (rec.Name[0] == '.' && !dot) rec.Attr |= AttrHidden;
    if (::access(full.c_str(), W_OK) != 0) rec.Attr |= AttrReadOnly;
    if (S_ISREG(st.st_mode)) rec.Attr |= AttrArchive;
    rec.Size = S_ISREG(st.st_mode) ? st.st_size : 0;
    rec.Time = st.st_mtime;
    uint32_t special = rec.Attr & (AttrHidden | AttrDirectory | AttrSysFile);
    if ((special & ~attributes) != 0) continue;
    if (!WildcardMatch(mask, rec.Name)) continue;
    handle.entries.push_back(rec);
  }
  std::stable_sort(handle.entries.begin(), handle.entries.end(),
                   [](const TSearchRec& a, const TSearchRec& b) { return NameLess(a.Name, b.Name); });
  return FindNext(handle, found);
}

bool FindNext(SearchHandle& handle, TSearchRec& found) {
  if (handle.next >= handle.entries.size()) return false;
  found = handle.entries[handle.next++];
  return true;
}

}  // namespace files
