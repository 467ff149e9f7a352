#pragma once
// A loader over a scratch directory that is the current directory (loose
// files are read relative to it), with the error list, for the loader's
// tests. No loader thread runs: passes run on the test's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "platform/file/file.h"
#include "tests/support/temp_directory.h"

namespace ovn::test {

// A core that counts its destructions, with its handle.
struct CountingCore : LoadCore {
  explicit CountingCore(const char* path) : LoadCore(path) {}
  ~CountingCore() override { destroyed.fetch_add(1); }
  static inline std::atomic<int> destroyed{0};
};

class LH_Counting : public LoadHandle {
public:
  void load(const char* path, std::int32_t = 0) override {
    release(false);
    if (Loader* loader = Loader::getInstance()) take(loader->request<CountingCore>(path, true, nullptr));
  }
};

class LoaderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    cwd_ = std::make_unique<CurrentDirectoryScope>(temp_.path());
    ASSERT_TRUE(cwd_->entered());
    CountingCore::destroyed.store(0);
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    Loader::destroy();
    ErrorMessage::destroy();
    Loader::setPathResolver(nullptr);
    platform::file::clearFaults();
    platform::file::clearMemoryFiles();
    setLanguageIndex(0);
    cwd_.reset();
  }

  // Writes a file under the scratch directory, making its folders.
  bool write(const std::string& relative, const std::string& bytes) { return temp_.writeFile(relative, bytes); }
  bool write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    return temp_.writeFile(relative, bytes);
  }

  bool hasNotice(const std::string& text) const {
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (text == list->entry(i)->text) return true;
    }
    return false;
  }

  // Runs loader passes until no core is loading any more (bounded).
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }

  static std::string bytesOf(const LoadHandle& handle) {
    if (!handle.getData()) return {};
    return std::string(reinterpret_cast<const char*>(handle.getData()), handle.getSize());
  }

  TempDirectory temp_;
  std::unique_ptr<CurrentDirectoryScope> cwd_;
  Loader* loader_ = nullptr;
};

}  // namespace ovn::test
