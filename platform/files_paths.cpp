// Paths: Windows-form paths mapped to the Linux tree, the current folder, and what a name
// leads to (a file, a folder) made, removed or renamed.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files_internal.h"
#include "platform/text.h"

namespace files {

namespace detail {

bool HostIsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostIsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Case-insensitive and raw-byte ordering of Windows-1252 names.
bool NameLess(const std::string& a, const std::string& b) {
  std::string ua = text::UpperCp1252(a), ub = text::UpperCp1252(b);
  if (ua != ub) return ua < ub;
  return a < b;
}

// Names of a folder on disk (UTF-8), without "." and "..", unsorted.
std::vector<std::string> ListHostDir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

}  // namespace detail

using namespace detail;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool HostExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Appends one Windows-1252 component to a Linux folder path, finding it without case.
std::string JoinComponent(const std::string& dir, const std::string& component) {
  std::string utf8 = text::Cp1252ToUtf8(component);
  std::string exact = dir + "/" + utf8;
  if (component == "." || component == ".." || HostExists(exact)) return exact;
  std::vector<std::string> matches;
  for (const auto& name : ListHostDir(dir))
    if (text::EqualNoCase(text::Utf8ToCp1252(name), component)) matches.push_back(name);
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end(), [](const std::string& a, const std::string& b) {
    return NameLess(text::Utf8ToCp1252(a), text::Utf8ToCp1252(b));
  });
  return dir + "/" + matches.front();
}

// Removes "." and ".." from a Linux absolute path without touching the disk.
std::string Normalise(const std::string& p) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : p) {
    if (c == '/') flush();
    else cur += c;
  }
  flush();
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// A current folder removed meanwhile has no name left: the one it had stands for it, so that
// its paths fail as they would there instead of landing at the Linux root.
std::string HostCwd() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf)) return gState.LastCwd = buf;
  return gState.LastCwd.empty() ? "/" : gState.LastCwd;
}

// The Linux root of a drive letter.
std::string DriveHostRoot(char letter) {
  unsigned char up = text::UpperAsciiChar(static_cast<unsigned char>(letter));
  if (up == 'Z') return "";
  return DriveRoot() + "/" + static_cast<char>(text::LowerCp1252Char(up));
}

// The drive the current folder lies on: a letter of the drive root, or 'Z'.
char CurrentDrive() { return WindowsPath(HostCwd())[0]; }

}  // namespace

std::string DriveRoot() {
  if (const char* r = std::getenv("BRELVIN_ROOT"); r && *r) {
    std::string s = r;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/brelvin";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/brelvin";
}

std::string HostPath(std::string_view windowsPath) {
  std::string base;
  std::string_view rest = windowsPath;
  bool hasDrive = rest.size() >= 2 && rest[1] == ':' &&
                  ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z'));
  char drive = CurrentDrive();
  if (hasDrive) {
    char letter = rest[0];
    rest.remove_prefix(2);
    bool sameDrive = text::UpperAsciiChar(static_cast<unsigned char>(letter)) ==
                     static_cast<unsigned char>(drive);
    base = (!rest.empty() && IsSeparator(rest[0])) || !sameDrive ? DriveHostRoot(letter)
                                                                  : HostCwd();
    drive = letter;
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    base = DriveHostRoot(drive);
  } else {
    base = HostCwd();
  }
  // ".." at a drive's root stays at that root: a path never leaves its drive by climbing.
  const std::string root = DriveHostRoot(drive);
  std::string path = base == "/" ? "" : base;
  for (const auto& component : SplitComponents(rest)) {
    if (component == ".") continue;
    if (component == "..") {
      if (path.size() > root.size()) path = Normalise(path + "/..");
      if (path == "/") path.clear();
      continue;
    }
    path = JoinComponent(path, component);
  }
  return path.empty() ? "/" : path;
}

std::string WindowsPath(std::string_view hostPath) {
  std::string p = Normalise(std::string(hostPath));
  std::string root = DriveRoot();
  std::string drive = "Z:";
  if (p.size() > root.size() + 1 && p.compare(0, root.size() + 1, root + "/") == 0) {
    char letter = p[root.size() + 1];
    if (letter >= 'a' && letter <= 'y' && (p.size() == root.size() + 2 || p[root.size() + 2] == '/')) {
      drive = std::string(1, static_cast<char>(letter - 32)) + ":";
      p = p.substr(root.size() + 2);
    }
  }
  std::string out = drive;
  for (char c : text::Utf8ToCp1252(p)) out += c == '/' ? '\\' : c;
  if (out.size() == 2) out += '\\';
  return out;
}

std::string CurrentFolder() { return WindowsPath(HostCwd()); }

bool SetCurrentFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  if (!HostIsDir(p) || ::chdir(p.c_str()) != 0) return false;
  HostCwd();  // its name, for when it is removed
  return true;
}

bool FileExists(std::string_view windowsPath) { return HostIsFile(HostPath(windowsPath)); }
bool FolderExists(std::string_view windowsPath) { return HostIsDir(HostPath(windowsPath)); }

bool CreateFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  if (HostIsDir(p)) return true;
  return ::mkdir(p.c_str(), 0777) == 0;
}

bool RemoveFile(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  return HostIsFile(p) && ::unlink(p.c_str()) == 0;
}

bool RemoveFolder(std::string_view windowsPath) {
  std::string p = HostPath(windowsPath);
  return HostIsDir(p) && ::rmdir(p.c_str()) == 0;
}

bool RenameNoReplace(std::string_view fromWindowsPath, std::string_view toWindowsPath) {
  std::string from = HostPath(fromWindowsPath), to = HostPath(toWindowsPath);
  if (gState.FailWrites) return false;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace files
