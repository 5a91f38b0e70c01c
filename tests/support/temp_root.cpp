#include "support/temp_root.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

TempRoot::TempRoot() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "brelvin-test-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
  std::filesystem::create_directories(path_ + "/c/windows");
  ::setenv("BRELVIN_ROOT", path_.c_str(), 1);
  oldCwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_ + "/c");
}

TempRoot::~TempRoot() {
  std::filesystem::current_path(oldCwd_);
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  // A link is left as it is: a change of its mode would reach what it leads to, which may lie
  // outside the tree (a link to /dev/null).
  for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
    if (!e.is_symlink(ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
  ::unsetenv("BRELVIN_ROOT");
}

void TempRoot::Write(const std::string& relative, const std::string& content) const {
  std::filesystem::path p = path_ + "/" + relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string TempRoot::Read(const std::string& relative) const {
  std::ifstream in(path_ + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace testsupport
