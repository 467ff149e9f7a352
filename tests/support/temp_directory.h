#pragma once
// A fresh scratch directory for tests that touch the file system, made with
// mkdtemp under $TMPDIR (or /tmp) and removed with everything in it when the
// object goes. Tests never write into the repository.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

class TempDirectory {
public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // Absolute path without a trailing '/'; empty when creation failed.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string join(const std::string& relative) const;

  // Relative to path(); writeFile makes the file's folders, makeDirectory
  // needs the parent to exist. True on success.
  bool writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  bool writeFile(const std::string& relative, const std::string& text) const;
  bool makeDirectory(const std::string& relative) const;
  // The whole file into out; false when it cannot be read.
  bool readFile(const std::string& relative, std::string& out) const;

private:
  std::string path_;
};

// Makes directory the current directory while it lives; restores the old
// one afterwards. Tests that use it must not run threads that depend on the
// current directory.
class CurrentDirectoryScope {
public:
  explicit CurrentDirectoryScope(const std::string& directory);
  ~CurrentDirectoryScope();
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

  bool entered() const { return entered_; }

private:
  std::string saved_;
  bool entered_ = false;
};

}  // namespace ovn::test
