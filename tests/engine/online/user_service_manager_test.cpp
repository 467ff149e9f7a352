// The engine's user services: one user reached by index -1 and 0, its name
// from the store or "dummyName", bounded name copies, and NpBasic's name.
#include "engine/online/user_service_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/online/np_basic.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"

namespace ovn {
namespace {

// The manager is destroyed before the store stops, and the user is reset so that a name set by one
// test does not reach the next.
class UserServices : public ::testing::Test {
protected:
  void SetUp() override { UserServiceManager::createInstance(); }
  void TearDown() override {
    UserServiceManager::destroyInstance();
    platform::store::stop();
    platform::store::resetUser();
  }
};

TEST_F(UserServices, OneUserAnswersForTheCurrentIndex) {
  UserServiceManager* manager = UserServiceManager::getInstance();
  ASSERT_NE(manager, nullptr);
  UserServiceManager::createInstance();  // keeps the first
  EXPECT_EQ(UserServiceManager::getInstance(), manager);
  EXPECT_EQ(manager->userCount(), 1);
  ASSERT_NE(manager->userService(0), nullptr);
  // Index -1 stands for the current user and yields the same object as 0; any index from the user
  // count up, here 1, gives null.
  EXPECT_EQ(manager->userService(-1), manager->userService(0));
  EXPECT_EQ(manager->userService(1), nullptr);
  EXPECT_FALSE(manager->isUserBusy(manager->userService(0)));
  EXPECT_EQ(manager->userService(0)->nameLength(), 33);
  EXPECT_EQ(manager->userService(0)->friendCount(), 0);
}

TEST_F(UserServices, UserInfoComesFromTheStoreOrIsTheDummy) {
  UserService* user = UserServiceManager::getInstance()->userService(-1);
  UserInfo info;
  // A marker value, so the checks can tell an id that was left alone from one that was written.
  info.userId = 99;
  // Without the store's interfaces: only the name, the id untouched.
  EXPECT_EQ(user->getUserInfo(info), 0);
  EXPECT_STREQ(info.name, "dummyName");
  EXPECT_EQ(info.userId, 99u);
  ASSERT_TRUE(platform::store::start());
  platform::store::setUser(1234, "Rin");
  EXPECT_EQ(user->getUserInfo(info), 0);
  EXPECT_EQ(info.userId, 1234u);
  EXPECT_STREQ(info.name, "Rin");
  // An empty store name falls back to the dummy even while the store is running.
  platform::store::setUser(1234, "");
  user->getUserInfo(info);
  EXPECT_STREQ(info.name, "dummyName");
}

TEST_F(UserServices, CopyNameStaysInsideItsField) {
  UserService* user = UserServiceManager::getInstance()->userService(0);
  UserInfo info;
  std::memset(info.name, 'n', sizeof info.name - 1);
  struct Case {
    std::int32_t size;
    std::size_t copied;
  };
  // The field's size bounds the copy, and the name length (33) too.
  for (const Case c : {Case{8, 7}, Case{1, 0}, Case{34, 33}, Case{64, 33}}) {
    char field[80];
    // Filled without a terminator, so strlen can only stop at one that copyName wrote. The 80
    // bytes keep field[64] inside the array for the largest case.
    std::memset(field, 'x', sizeof field);
    user->copyName(info, field, c.size);
    EXPECT_EQ(std::strlen(field), c.copied) << c.size;
    EXPECT_EQ(field[c.size], 'x') << c.size;  // nothing past the field
  }
}

TEST(NpBasic, NameKeepsAtMostSixtyFourCharacters) {
  NpBasic::createInstance(nullptr);
  NpBasic* basic = NpBasic::getInstance();
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->status(), 1);
  EXPECT_FALSE(basic->isChatRestricted());
  // The temporary string is gone after this statement, so the name read on the next line must be a
  // copy.
  basic->setUserName(std::string(100, 'a').c_str());
  EXPECT_EQ(std::string(basic->userName()), std::string(64, 'a'));
  // A shorter name has to replace the long one completely, with none of the earlier 64 characters
  // showing after it.
  basic->setUserName("Kai");
  EXPECT_STREQ(basic->userName(), "Kai");
  basic->releaseObject();
  EXPECT_FALSE(basic->hasTransferObject());
  NpBasic::destroyInstance();
  EXPECT_EQ(NpBasic::getInstance(), nullptr);
}

}  // namespace
}  // namespace ovn
