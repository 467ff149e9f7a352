// The save-data user service over the store's remote storage: the language
// table, reads of missing or wrongly sized files, a write read back, a write
// whose completion fails or never comes (10 s of the manual clock), deletes,
// and one worker per request.
#include "engine/online/user_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/clock.h"
#include "platform/store/remote_storage.h"
#include "platform/store/store.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/temp_directory.h"

namespace jux::userservice {
namespace {

class UserServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::store::setUserDataDirectory(dir_.path());
    platform::store::resetRemoteStorage();
    UserServiceWin32::createInstance();
    service_ = static_cast<UserServiceWin32*>(UserService::getInstance());
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    UserServiceWin32::destroyInstance();
    platform::store::resetRemoteStorage();
    platform::store::setUserDataDirectory("");
    platform::clock::setManual(false);
  }
  // Frames (update, then the store's pump) until the request is done.
  bool run() {
    return ovn::test::eventually([&] {
      service_->update();
      platform::store::runCallbacks();
      return service_->isDone();
    });
  }
  std::int32_t write(const std::vector<std::uint8_t>& bytes, const char* name = "VASKSAVEDATA.bin") {
    service_->resetRequest(0);
    service_->requestWrite(static_cast<std::int32_t>(bytes.size()), bytes.data(), name, "title", "", "", 1, 0);
    EXPECT_TRUE(run());
    service_->releaseWorker();
    return service_->lastStatus();
  }
  std::int32_t read(std::vector<std::uint8_t>& bytes, const char* name = "VASKSAVEDATA.bin") {
    service_->resetRequest(0);
    service_->requestRead(static_cast<std::int32_t>(bytes.size()), bytes.data(), name, 1);
    EXPECT_TRUE(run());
    service_->releaseWorker();
    return service_->lastStatus();
  }

  ovn::test::TempDirectory dir_;
  UserServiceWin32* service_ = nullptr;
};

TEST(UserServiceLanguage, StoreLanguageTextsMapToLanguageIndices) {
  struct Case {
    const char* text;
    std::int32_t index;
  };
  const Case cases[] = {{"koreana", 15}, {"japanese", 0}, {"tchinese", 14}, {"schinese", 13}, {"korean", 1},
                        {"Koreana", 1},  {"english", 1},  {"", 1},          {nullptr, 1}};
  for (const Case& c : cases) EXPECT_EQ(UserServiceWin32::languageIndexOf(c.text), c.index) << (c.text ? c.text : "null");
  // The client's own language, and 0 while the client does not run.
  UserServiceWin32::createInstance();
  UserService* service = UserService::getInstance();
  platform::store::setGameLanguage("koreana");
  EXPECT_EQ(service->language(), 0);
  ASSERT_TRUE(platform::store::start());
  EXPECT_EQ(service->language(), 15);
  platform::store::stop();
  platform::store::resetUser();
  UserServiceWin32::destroyInstance();
  EXPECT_EQ(UserService::getInstance(), nullptr);
}

TEST_F(UserServiceTest, WriteReadsBackUnderSavedata) {
  std::vector<std::uint8_t> bytes(5000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_FALSE(service_->fileExists(0, "VASKSAVEDATA.bin"));
  EXPECT_EQ(write(bytes), UserService::kStatusSuccess);
  EXPECT_TRUE(platform::store::FileExists("savedata/VASKSAVEDATA.bin"));
  EXPECT_TRUE(service_->fileExists(0, "VASKSAVEDATA.bin"));
  std::vector<std::uint8_t> back(5000);
  EXPECT_EQ(read(back), UserService::kStatusSuccess);
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(service_->hasWorker());
}

TEST_F(UserServiceTest, ReadsOfMissingOrOtherSizedFilesFailAndLeaveTheBuffer) {
  std::vector<std::uint8_t> buffer(2000, 0xAB);
  EXPECT_EQ(read(buffer), UserService::kStatusFailure);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(2000, 0xAB));
  for (std::size_t size : {1000u, 2001u}) {
    ASSERT_EQ(write(std::vector<std::uint8_t>(size, 1)), UserService::kStatusSuccess);
    EXPECT_EQ(read(buffer), UserService::kStatusFailure) << size;
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(2000, 0xAB)) << size;
  }
  // A name is never a format, and a name longer than the limit names no file.
  ASSERT_EQ(write(std::vector<std::uint8_t>(10, 2), "%s%n%d"), UserService::kStatusSuccess);
  EXPECT_TRUE(platform::store::FileExists("savedata/%s%n%d"));
  const std::string longName(UserServiceWin32::kMaxFileNameLength + 1, 'a');
  EXPECT_EQ(write(std::vector<std::uint8_t>(10, 2), longName.c_str()), UserService::kStatusFailure);
  // Without remote storage the status stays unknown.
  platform::store::setRemoteStorageAvailable(false);
  EXPECT_EQ(read(buffer), UserService::kStatusUnknown);
  EXPECT_TRUE(service_->isDone());
}

TEST_F(UserServiceTest, FailedWriteKeepsTheOldFile) {
  ASSERT_EQ(write(std::vector<std::uint8_t>(100, 1)), UserService::kStatusSuccess);
  platform::store::setFailWrite(true);
  EXPECT_EQ(write(std::vector<std::uint8_t>(100, 2)), UserService::kStatusFailure);
  std::vector<std::uint8_t> back(100);
  platform::store::setFailWrite(false);
  EXPECT_EQ(read(back), UserService::kStatusSuccess);
  EXPECT_EQ(back, std::vector<std::uint8_t>(100, 1));
}

// The completion never comes: the worker waits 10 s of the platform clock,
// then the write fails; 9.9 s are not enough.
TEST_F(UserServiceTest, WriteWithoutCompletionFailsAfterTenSeconds) {
  platform::clock::setManual(true);
  platform::store::setDropWriteCompletions(true);
  const std::vector<std::uint8_t> bytes(100, 3);
  service_->resetRequest(0);
  service_->requestWrite(100, bytes.data(), "VASKSAVEDATA.bin", "", "", "", 1, 0);
  service_->update();
  EXPECT_EQ(service_->workerState(), UserServiceWin32::kRunning);
  ASSERT_TRUE(ovn::test::eventually(
      [&] { return service_->workerStep() == UserServiceWin32::kStepWaitingForCompletion; }));
  platform::clock::advanceNs(9'900'000'000LL);
  for (int i = 0; i < 50; ++i) {
    service_->update();
    platform::store::runCallbacks();
  }
  EXPECT_FALSE(service_->isDone());
  platform::clock::advanceNs(200'000'000LL);
  ASSERT_TRUE(run());
  EXPECT_EQ(service_->lastStatus(), UserService::kStatusFailure);
  service_->releaseWorker();
}

TEST_F(UserServiceTest, DeleteSucceedsOnceTheFileIsGone) {
  ASSERT_EQ(write(std::vector<std::uint8_t>(10, 1)), UserService::kStatusSuccess);
  std::vector<std::uint8_t> buffer(10);
  for (int round = 0; round < 2; ++round) {  // deleted, then there is none
    service_->resetRequest(0);
    service_->requestDelete(10, buffer.data(), "VASKSAVEDATA.bin", 1);
    ASSERT_TRUE(run());
    service_->releaseWorker();
    EXPECT_EQ(service_->lastStatus(), UserService::kStatusSuccess) << round;
    EXPECT_FALSE(service_->fileExists(0, "VASKSAVEDATA.bin"));
  }
}

// Each request runs on a worker of its own, gone once the request is done;
// the service may go while a write waits for its completion.
TEST_F(UserServiceTest, EachRequestHasItsOwnWorkerAndDestroyEndsAWaitingOne) {
  const std::vector<std::uint8_t> bytes(64, 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(write(bytes), UserService::kStatusSuccess);
    EXPECT_FALSE(service_->hasWorker());
    EXPECT_EQ(service_->workerState(), UserServiceWin32::kIdle);
  }
  service_->resetRequest(0);
  service_->requestWrite(64, bytes.data(), "VASKSAVEDATA.bin", "", "", "", 1, 0);
  service_->update();
  EXPECT_TRUE(service_->hasWorker());
  ASSERT_TRUE(ovn::test::eventually(
      [&] { return service_->workerStep() == UserServiceWin32::kStepWaitingForCompletion; }));
  UserServiceWin32::destroyInstance();  // joins without the completion
  EXPECT_EQ(UserService::getInstance(), nullptr);
  platform::store::runCallbacks();
  UserServiceWin32::createInstance();
  service_ = static_cast<UserServiceWin32*>(UserService::getInstance());
}

}  // namespace
}  // namespace jux::userservice
