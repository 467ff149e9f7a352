/*
 * Answers who is signed in and keeps achievements and statistics in memory, all in one
 * process-wide UserState behind one mutex. The user part is filled from the environment at its
 * first use; the setters then overwrite single fields until resetUser makes the next access read
 * the environment again. Statistics are separate: resetUser leaves them alone, and resetUserStats
 * leaves the user alone. The public functions take the lock themselves, so code that already holds
 * it must not call them.
 */
#include "platform/store/user.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <algorithm>
#include <set>

namespace platform::store {
namespace {

struct User {
  std::uint64_t id = kDefaultUserId;
  std::string persona = kDefaultPersonaName;
  std::string language = kDefaultLanguage;
  std::string beta;
  std::set<std::uint64_t> friends;
};

std::string cut(const char* text) {
  std::string out = text ? text : "";
  if (out.size() > kMaxTextLength) out.resize(kMaxTextLength);
  return out;
}

// Decimal digits only, not 0 and within 64 bits; else the default.
std::uint64_t parseId(const char* text) {
  if (!text || !*text) return kDefaultUserId;
  std::uint64_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return kDefaultUserId;
    const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
    // Tests for overflow before multiplying. With value 1844674407370955161 a next digit of 5
    // still fits and gives the 64-bit maximum, while a 6 lowers the bound to 1844674407370955160
    // and the text is refused.
    if (value > (UINT64_MAX - digit) / 10) return kDefaultUserId;
    value = value * 10 + digit;
  }
  return value ? value : kDefaultUserId;
}

User fromEnvironment() {
  User user;
  user.id = parseId(std::getenv("OVN_STORE_USER_ID"));
  // A variable that is set but empty replaces the default with an empty text; the default stays
  // when the variable is unset.
  if (const char* persona = std::getenv("OVN_STORE_PERSONA")) user.persona = cut(persona);
  if (const char* language = std::getenv("OVN_STORE_LANGUAGE")) user.language = cut(language);
  if (const char* beta = std::getenv("OVN_STORE_BETA")) user.beta = cut(beta);
  if (const char* friends = std::getenv("OVN_STORE_FRIENDS")) {
    std::string list = friends;
    std::size_t at = 0;
    while (at <= list.size() && user.friends.size() < kMaxFriends) {
      // Without a further comma, find returns npos and min turns it into the end of the list. For
      // "5,,7" the entries are "5", an empty one that is skipped, and "7"; then at becomes 5, past
      // the size of 4, and the loop ends.
      const std::size_t comma = std::min(list.find(',', at), list.size());
      const std::string one = list.substr(at, comma - at);
      // parseId answers the default for what is not an id.
      const std::uint64_t id = parseId(one.c_str());
      // A result equal to the default id is ambiguous, so it counts as a friend when the text
      // spells exactly that number and is dropped as malformed otherwise.
      if (!one.empty() && (id != kDefaultUserId || one == std::to_string(kDefaultUserId))) user.friends.insert(id);
      at = comma + 1;
    }
  }
  return user;
}

struct UserState {
  std::mutex mutex;
  bool userRead = false;
  User user;
  std::set<std::string> achieved;
  std::map<std::string, std::int32_t> stats;
  std::deque<std::string> log;
  std::int32_t stores = 0;
};

UserState& userState() {
  static UserState s;
  return s;
}

// Locked.
User& user(UserState& s) {
  // Reading may write s.user, which is why even the plain getters need the lock. The setters come
  // through here too, so the environment is loaded before their change and cannot overwrite it
  // later.
  if (!s.userRead) {
    s.user = fromEnvironment();
    s.userRead = true;
  }
  return s.user;
}

bool validName(const char* name) {
  if (!name) return false;
  const std::size_t length = std::strlen(name);
  return length > 0 && length <= kMaxTextLength;
}

}  // namespace

bool isSignedIn() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return user(s).id != 0;
}

std::uint64_t userId() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return user(s).id;
}

std::string personaName() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return user(s).persona;
}

std::string currentGameLanguage() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return user(s).language;
}

std::string currentBetaName() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return user(s).beta;
}

void setUser(std::uint64_t id, const std::string& persona) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  user(s).id = id;
  user(s).persona = cut(persona.c_str());
}

void setGameLanguage(const std::string& language) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  user(s).language = cut(language.c_str());
}

void setBetaName(const std::string& beta) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  user(s).beta = cut(beta.c_str());
}

bool HasFriend(std::uint64_t id) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Zero is not stored by either way of filling the set, and it stands for no user, so it is no
  // one's friend.
  return id != 0 && user(s).friends.count(id) != 0;
}

std::int32_t GetFriendCount() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<std::int32_t>(user(s).friends.size());
}

void setFriends(const std::vector<std::uint64_t>& ids) {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  user(s).friends.clear();
  for (std::uint64_t id : ids) {
    // The limit is checked against the set, so duplicates in ids use up no room; once it is full,
    // further ids are dropped.
    if (id != 0 && user(s).friends.size() < kMaxFriends) user(s).friends.insert(id);
  }
}

void resetUser() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Clearing the flag is enough: the next access replaces the whole User, friends included, with
  // what the environment holds at that moment.
  s.userRead = false;
}

bool SetAchievement(const char* name) {
  if (!validName(name)) return false;
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.achieved.insert(name);
  // The set keeps a name once, while the log records repeated calls as well; ClearAchievement does
  // not touch the log.
  s.log.emplace_back(name);
  // One name is added per call, so dropping one from the front is enough to restore the limit.
  if (s.log.size() > kAchievementLogLimit) s.log.pop_front();
  return true;
}

bool ClearAchievement(const char* name) {
  if (!validName(name)) return false;
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.achieved.erase(name);
  return true;
}

bool GetAchievement(const char* name, bool* achieved) {
  if (!validName(name)) return false;
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The return value tells whether the name is valid, not whether the achievement is set; a null
  // pointer just skips the answer.
  if (achieved) *achieved = s.achieved.count(name) != 0;
  return true;
}

bool SetStat(const char* name, std::int32_t value) {
  if (!validName(name)) return false;
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.stats[name] = value;
  return true;
}

bool GetStat(const char* name, std::int32_t* value) {
  if (!validName(name)) return false;
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto found = s.stats.find(name);
  // A missing statistic leaves the caller's variable unchanged, unlike a stored 0, which is
  // written and returns true.
  if (found == s.stats.end()) return false;
  if (value) *value = found->second;
  return true;
}

bool StoreStats() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.stores;
  return true;
}

std::vector<std::string> achievementLog() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::vector<std::string>(s.log.begin(), s.log.end());
}

std::int32_t storeStatsCount() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.stores;
}

void resetUserStats() {
  UserState& s = userState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.achieved.clear();
  s.stats.clear();
  s.log.clear();
  s.stores = 0;
}

}  // namespace platform::store
