/*
 * Answers who is playing: one manager, held in a global, owns a table with a single store-backed
 * user, which callers reach through userService and ask for the id and name. createInstance builds
 * the manager, whose constructor builds the table; destroyInstance takes both down, table first.
 * Objects are placed by hand into blocks from the engine's allocator, so each explicit destructor
 * call is paired with a release. After a failed allocation getInstance or userService gives null,
 * so callers need to check both.
 */
#include "engine/online/user_service_manager.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/core/memory.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"

namespace ovn {
namespace {

UserServiceManager* userServiceManagerInstance = nullptr;

// Copies at most limit characters of text and a terminating zero into a
// field of size bytes.
void copyBounded(char* field, std::int32_t size, const char* text, std::int32_t limit) {
  if (!field || size <= 0) return;
  std::int32_t n = 0;
  if (text) {
    // One byte of the field is kept for the zero: size 128 with limit 128 copies at most 127
    // bytes, size 128 with limit 33 at most 33.
    const std::int32_t most = limit < size - 1 ? limit : size - 1;
    while (n < most && text[n] != '\0') ++n;
    std::memcpy(field, text, static_cast<std::size_t>(n));
  }
  field[n] = '\0';
}

}  // namespace

std::int32_t UserService::getUserInfo(UserInfo&) { return 0; }
std::int32_t UserService::nameLength() { return 0; }
void UserService::copyName(const UserInfo&, char*, std::int32_t) {}
std::int32_t UserService::friendCount() { return 0; }
std::int32_t UserService::queryLimit() { return 0; }
void UserService::notifySignIn() {}
void UserService::notifySignOut() {}
std::int32_t UserService::queryPending() { return 0; }
void UserService::notifyUpdate() {}
bool UserService::isBusy() { return false; }

// Both paths return 0, so the result does not tell a caller whether userId was filled.
std::int32_t UserServiceSteam::getUserInfo(UserInfo& info) {
  // The store's friends and user interfaces exist while the client runs.
  if (!platform::store::isStarted()) {
    copyBounded(info.name, UserInfo::kNameSize, kDummyName, UserInfo::kNameSize);
    return 0;
  }
  info.userId = platform::store::userId();
  const std::string persona = platform::store::personaName();
  copyBounded(info.name, UserInfo::kNameSize, persona.empty() ? kDummyName : persona.c_str(), UserInfo::kNameSize);
  return 0;
}

void UserServiceSteam::copyName(const UserInfo& info, char* destination, std::int32_t destinationSize) {
  copyBounded(destination, destinationSize, info.name, nameLength());
}

std::int32_t UserServiceSteam::friendCount() { return 0; }

UserServiceManager::UserServiceManager() {
  void* block = memory::allocateFrom(sizeof(UserServiceSteam) * kUserCount, "UserTable", memory::getCurrentAllocator());
  if (!block) {
    userCount_ = 0;
    return;
  }
  // Constructs one object, which matches a kUserCount of 1; a larger table needs every slot
  // constructed, because the destructor and userService go by userCount_.
  users_ = new (block) UserServiceSteam();
  users_[0].setIndex(0);
}

UserServiceManager::~UserServiceManager() {
  if (users_) {
    for (std::int32_t i = 0; i < userCount_; ++i) users_[i].~UserServiceSteam();
    memory::release(users_);
  }
  if (userServiceManagerInstance == this) userServiceManagerInstance = nullptr;
}

void UserServiceManager::createInstance() {
  if (userServiceManagerInstance) return;
  void* block = memory::allocateFrom(sizeof(UserServiceManagerSteam), "UserServiceManager", memory::getCurrentAllocator());
  if (!block) return;
  userServiceManagerInstance = new (block) UserServiceManagerSteam();
}

void UserServiceManager::destroyInstance() {
  UserServiceManager* manager = userServiceManagerInstance;
  if (!manager) return;
  // The destructor already clears the global, so the local pointer is what still reaches the block
  // for the release.
  manager->~UserServiceManager();
  memory::release(manager);
  userServiceManagerInstance = nullptr;
}

UserServiceManager* UserServiceManager::getInstance() { return userServiceManagerInstance; }

void UserServiceManager::update(float) {}

UserService* UserServiceManager::userService(std::int32_t index) {
  if (index < 0) index = currentUserIndex();
  if (!users_ || index >= userCount_) return nullptr;
  return &users_[index];
}

bool UserServiceManager::isUserBusy(UserService*) {
  // The argument is not read; -1 selects the current user.
  UserService* current = userService(-1);
  return current && current->isBusy();
}

}  // namespace ovn
