#pragma once
// UserServiceManager and UserService: the engine's user services, which name
// the signed-in player for online play. On this platform there is exactly
// one local user, the store's signed-in user (UserServiceManagerSteam and
// UserServiceSteam over the store stand-in, platform/store/user.h).
//
// UserServiceManager: one instance in a global (tag "UserServiceManager"),
// created while the application starts and deleted when it ends; its user
// table (tag "UserTable") holds one UserServiceSteam. UserService answers
// the base's neutral values; UserServiceSteam answers from the store.
//
// Threads: MainThread (the application creates and deletes the manager; the
// top-priority task updates it; online code asks it).

#include <cstdint>

namespace ovn {

// What getUserInfo fills: the user id, then the display name.
struct UserInfo {
  static constexpr std::int32_t kNameSize = 128;
  std::uint64_t userId = 0;
  char name[kNameSize] = {};
};

class UserService {
public:
  virtual ~UserService() = default;
  // Fills info; 0 (success).
  virtual std::int32_t getUserInfo(UserInfo& info);
  // Characters of a name the online layer keeps.
  virtual std::int32_t nameLength();
  // Copies the name of info into destination, which holds destinationSize
  // bytes: at most min(nameLength, destinationSize - 1) characters and a
  // terminating zero.
  virtual void copyName(const UserInfo& info, char* destination, std::int32_t destinationSize);
  virtual std::int32_t friendCount();
  virtual std::int32_t queryLimit();
  virtual void notifySignIn();
  virtual void notifySignOut();
  virtual std::int32_t queryPending();
  virtual void notifyUpdate();
  virtual bool isBusy();
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }

private:
  std::int32_t index_ = 0;
};

class UserServiceSteam final : public UserService {
public:
  static constexpr const char* kDummyName = "dummyName";
  // Immediate friends.
  static constexpr std::int32_t kFriendFlags = 4;

  // The store's user id and persona name ("dummyName" when it gives none);
  // without the store only the name "dummyName", the id untouched.
  std::int32_t getUserInfo(UserInfo& info) override;
  std::int32_t nameLength() override { return 33; }
  void copyName(const UserInfo& info, char* destination, std::int32_t destinationSize) override;
  // The store has no friends here: 0.
  std::int32_t friendCount() override;
  std::int32_t queryLimit() override { return 255; }
};

class UserServiceManager {
public:
  static constexpr std::int32_t kUserCount = 1;

  // Nothing when an instance exists.
  static void createInstance();
  static void destroyInstance();
  static UserServiceManager* getInstance();

  virtual void update(float dt);
  virtual std::int32_t userCount() { return kUserCount; }
  virtual std::int32_t currentUserIndex() { return 0; }
  virtual std::int32_t queryState() { return 0; }
  virtual void notifyActivate() {}
  virtual void notifyDeactivate() {}
  virtual void notifySuspend() {}
  virtual void notifyResume() {}
  virtual void notifySignIn() {}
  virtual void notifySignOut() {}
  virtual ~UserServiceManager();

  // The user of index, or of the current index when index is negative; null
  // outside the table.
  UserService* userService(std::int32_t index);
  // The current user's isBusy (online tasks show no messages meanwhile).
  bool isUserBusy(UserService* user);

protected:
  UserServiceManager();

private:
  UserServiceSteam* users_ = nullptr;
  std::int32_t userCount_ = kUserCount;
};

class UserServiceManagerSteam final : public UserServiceManager {
public:
  UserServiceManagerSteam() = default;
};

}  // namespace ovn
