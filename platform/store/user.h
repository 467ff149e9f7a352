#pragma once
// Store-client stand-in: the signed-in user and the user statistics.
//
// The user: id, persona name, the game's language and the beta branch the
// game was started from. Each comes from the environment when it is set
// there (OVN_STORE_USER_ID: decimal digits, not 0; OVN_STORE_PERSONA;
// OVN_STORE_LANGUAGE; OVN_STORE_BETA; texts longer than kMaxTextLength are
// cut), else the defaults below; tests set them with setUser and friends.
//
// User statistics: achievements by API name and 32-bit statistics by name,
// kept for the process's life (the client has no schema here: every name of
// 1 to kMaxTextLength characters is one). Every SetAchievement is logged, the
// log bounded to its last kAchievementLogLimit names.
//
// Threads: safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::store {

constexpr std::uint64_t kDefaultUserId = 76561198000000001ull;
constexpr const char* kDefaultPersonaName = "Player";
constexpr const char* kDefaultLanguage = "japanese";
constexpr std::size_t kMaxTextLength = 127;
constexpr std::size_t kAchievementLogLimit = 1024;

// ---- The signed-in user ----
bool isSignedIn();
std::uint64_t userId();
std::string personaName();
// The game's language as the client names it ("english", "japanese", ...).
std::string currentGameLanguage();
// Empty on the public branch.
std::string currentBetaName();

// The user's immediate friends: OVN_STORE_FRIENDS (decimal ids separated by
// commas; a malformed id is skipped, at most kMaxFriends kept) or setFriends.
constexpr std::size_t kMaxFriends = 250;
bool HasFriend(std::uint64_t id);
std::int32_t GetFriendCount();
void setFriends(const std::vector<std::uint64_t>& ids);

// Tests: the user (a zero id means no one is signed in), the texts, and
// reset to what the environment and the defaults say (friends too).
void setUser(std::uint64_t id, const std::string& persona);
void setGameLanguage(const std::string& language);
void setBetaName(const std::string& beta);
void resetUser();

// ---- User statistics ----
// False for a name outside 1 to kMaxTextLength characters.
bool SetAchievement(const char* name);
bool ClearAchievement(const char* name);
// False for a bad name; achieved is false for one never set.
bool GetAchievement(const char* name, bool* achieved);
bool SetStat(const char* name, std::int32_t value);
// False for a bad name or a statistic never set.
bool GetStat(const char* name, std::int32_t* value);
// Counts as stored at once.
bool StoreStats();

// Tests: every SetAchievement name in call order (the last
// kAchievementLogLimit), the number of StoreStats calls, and a reset of all.
std::vector<std::string> achievementLog();
std::int32_t storeStatsCount();
void resetUserStats();

}  // namespace platform::store
