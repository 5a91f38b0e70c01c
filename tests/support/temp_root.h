// A fresh drive tree under a temporary folder for the duration of a test.
#pragma once

#include <string>

namespace testsupport {

class TempRoot {
 public:
  TempRoot();   // sets BRELVIN_ROOT and makes c/windows; the current folder becomes c/
  ~TempRoot();  // restores the current folder and removes the tree
  const std::string& path() const { return path_; }
  // Writes a file below the root (relative Linux path), making its folders.
  void Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
  std::string oldCwd_;
};

}  // namespace testsupport
