#include "platform/launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <set>

#include "platform/diag.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"

extern char** environ;

namespace launcher {

namespace {

struct TState {
  pid_t LastChild = 0;
  std::set<pid_t> Children;  // started and not yet reaped
  bool ReaperInstalled = false;  // Reap is an idle task of the pumps; a platform reset drops both
};

TState gState;

void Reap() {
  for (auto it = gState.Children.begin(); it != gState.Children.end();) {
    int status;
    if (::waitpid(*it, &status, WNOHANG) == *it) it = gState.Children.erase(it);
    else ++it;
  }
  if (!gState.Children.empty()) messages::PollSoon();  // nothing tells when a child ends
}

bool IsWindowsAbsolute(std::string_view s) {
  return s.size() >= 3 && s[1] == ':' && (s[2] == '\\' || s[2] == '/') &&
         ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

bool IsUrl(std::string_view s) {
  for (std::string_view scheme : {"http://", "https://", "www.", "mailto:", "ftp://"})
    if (s.size() >= scheme.size() && text::EqualNoCase(s.substr(0, scheme.size()), scheme))
      return true;
  return false;
}

// The Linux form of one argument: Windows absolute paths are mapped, the rest is UTF-8.
std::string HostArgument(std::string_view arg) {
  if (IsWindowsAbsolute(arg)) return files::HostPath(arg);
  return text::Cp1252ToUtf8(arg);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program given without a folder is looked for along PATH.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::string& folder) {
  std::vector<char*> argv;
  std::string arg0 = program;
  argv.push_back(arg0.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A process group of its own: what the program leaves running (an editor whose first
  // process hands the work to a child and returns) can be told apart from ours.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid;
  int err = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    diag::Report("launch " + program, std::strerror(err));
    return err == EACCES ? kAccessDenied : kNotFound;
  }
  if (!gState.ReaperInstalled) {
    gState.ReaperInstalled = true;
    messages::AddIdleTask(Reap);
  }
  gState.Children.insert(pid);
  gState.LastChild = pid;
  return kStarted;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        cur.append(n / 2, '\\');
        if (n % 2) cur += '"';
        else quoted = !quoted;
      } else {
        cur.append(n, '\\');
        --i;
      }
      inArg = true;
    } else if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) args.push_back(cur);
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(cur);
  return args;
}

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled only before a quote, which is itself escaped.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

namespace {

int TraceLaunch(std::string_view file, std::string_view parameters, std::string_view) {
  std::string record(text::Trim(file));
  if (!parameters.empty()) record += " " + std::string(parameters);
  testmode::Trace("launch", record);
  return kStarted;
}

int Start(std::string_view file, std::string_view parameters, std::string_view folder) {
  std::string_view trimmed = text::Trim(file);
  std::string name = trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"'
                         ? std::string(trimmed.substr(1, trimmed.size() - 2))
                         : std::string(trimmed);
  if (name.empty()) return kNotFound;
  std::string dir = folder.empty() ? "" : files::HostPath(folder);
  std::vector<std::string> args;
  for (const auto& a : SplitCommandLine(parameters)) args.push_back(HostArgument(a));
  std::string opener = FindProgram("xdg-open");
  if (IsUrl(name)) return opener.empty() ? kNoAssociation : Spawn(opener, {text::Cp1252ToUtf8(name)}, dir);
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  bool relative = !IsWindowsAbsolute(name) && name[0] != '\\' && name[0] != '/';
  // A name relative to the working folder is found there first, then along PATH.
  std::string host = files::HostPath(relative && !folder.empty() ? std::string(folder) + "\\" + name : name);
  if (IsExecutableFile(host)) return Spawn(host, args, dir);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    std::string onPath = bare ? FindProgram(text::Cp1252ToUtf8(name)) : "";
    return onPath.empty() ? kNotFound : Spawn(onPath, args, dir);
  }
  if (opener.empty()) return kNoAssociation;
  return Spawn(opener, {host}, dir);
}

const TBackend* gBackend = &Spawner;

}  // namespace

const TBackend Spawner{Start};
const TBackend TracedLaunches{TraceLaunch};

void UseBackend(const TBackend& backend) { gBackend = &backend; }

int ShellOpen(std::string_view file, std::string_view parameters, std::string_view folder) {
  return gBackend->Open(file, parameters, folder);
}

bool LastProgramRunning() { return ProgramGroupRunning(gState.LastChild); }

int LastProgramGroup() { return gState.LastChild; }

bool ProgramGroupRunning(int Group) {
  Reap();
  if (Group <= 0) return false;
  // The group is named after its first process, which may have ended already.
  return gState.Children.count(Group) > 0 || ::kill(-Group, 0) == 0 || errno == EPERM;
}

// A child a test left running is ended with what it started and waited for, so that none
// outlives the reset as a zombie.
void ResetForTests() {
  for (pid_t child : gState.Children) {
    ::kill(-child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  gState = TState{};
}

}  // namespace launcher
