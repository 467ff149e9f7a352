#pragma once
// ovn::MatchingSteam: the online session over the store's lobbies. A room
// is a lobby, room attributes and room data travel as lobby data, a kick is
// a lobby chat message and the packet manager's datagrams travel as the
// store's P2P datagrams on channel 0 (platform/store/matchmaking.h).
//
// Lobby data the host writes once its lobby exists: "lobby_name" (the
// host's persona name), "password", "filter_key_0" to "filter_key_6" (the
// room attributes) and "filter_key_7" (the mode value) in decimal,
// "host_steam_key" (the host's id, 14 base-32 characters),
// "lobby_build_version_key" (the build version, 7 base-32 characters) and
// the extra pairs; setJoinable adds "join_enable" and "owner_grant".
// Lobbies of another build version are neither listed nor joined.
//
// Threads: update, the store's call results and callbacks (delivered by
// runCallbacks on the frame loop's thread) each run under the session lock.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/simple_string.h"
#include "engine/online/matching.h"
#include "platform/store/matchmaking.h"

namespace ovn {

class MatchingSteam : public Matching {
public:
  static constexpr std::int32_t kModeBase = 0x80000;
  static constexpr std::int32_t kMaxListedRooms = 50;
  static constexpr std::uint32_t kKickMessageSize = 4096;
  // errorFlags_ bits that send the client flow back to sub-state 2 while it
  // waits to enter a room.
  static constexpr std::uint32_t kJoinFailureMask = 0x231E2;
  // errorFlags_ bits that close a client session.
  static constexpr std::uint32_t kCloseMask = 0x416;

  // Makes the session (when none exists) with modeValue_ = value + 0x80000;
  // null when memory is exhausted.
  static MatchingSteam* createInstance(std::int32_t value);
  static void destroyInstance();
  static MatchingSteam* getSteamInstance();

  ~MatchingSteam() override;

  std::int32_t update(float dt) override;
  void terminate() override { terminated_ = true; }
  void setRoomBinary(const void* /*data*/, std::uint32_t /*length*/) override {}
  void createRoom(std::int32_t maxMembers, const void* option, std::int32_t optionLength) override {
    createRoom(maxMembers, option, optionLength, nullptr);
  }
  void createRoom(std::int32_t maxMembers, const void* option, std::int32_t optionLength,
                  const char* password);
  void searchRooms() override;
  void joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength,
                std::uint8_t value) override {
    joinRoom(room, option, optionLength, value, nullptr);
  }
  void joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength, std::uint8_t value,
                const char* password);
  void setJoinable(bool joinable, bool ownerGrant) override;
  void leaveSession() override;
  void storeMember(std::int32_t index, const MemberInfo* info) override;
  void addMember(std::int32_t index, const MemberInfo* info) override;
  void announceMember(std::int32_t index, const MemberInfo* info) override;
  void removeMember(std::int32_t index, bool asKick) override;
  void flushMember(MemberSlot* slot) override;

  void setDistanceFilter(std::int32_t value) { distanceFilter_ = value; }
  std::int32_t getDistanceFilter() const { return distanceFilter_; }
  void setLobbyType(std::int32_t value) { lobbyType_ = value; }
  std::int32_t getLobbyType() const { return lobbyType_; }
  std::int32_t getBuildVersion() const { return buildVersion_; }
  void addLobbyData(const char* key, const char* value);
  void clearLobbyData() { extraLobbyData_.clear(); }
  // Sets the extra pairs on the own lobby now (the host; nothing before its
  // lobby exists: its creation writes them).
  void applyLobbyData();
  // Copies the lobby value of key (at most outSize - 1 characters and a NUL)
  // when it is not empty; true.
  bool readLobbyData(const RoomInfo* room, char* out, std::int32_t outSize, const char* key) const;
  // False for an index outside 0 to 6; else readLobbyData of "filter_key_<index>".
  bool readFilterValue(const RoomInfo* room, char* out, std::int32_t outSize, std::int32_t index) const;
  // Whether lobby is a valid id whose "lobby_build_version_key" decodes to
  // buildVersion_.
  bool isCompatibleLobby(std::uint64_t lobby) const;

  // Read and written by the session manager and the room sequence.
  bool invitesEnabled_ = false;
  bool inviteJoinPending_ = false;
  bool inviteRoomReady_ = false;
  bool inviteAnswered_ = false;
  bool inviteDeclined_ = false;
  std::int32_t buildVersion_ = 0;

private:
  class Callbacks : public platform::store::LobbyListener {
  public:
    explicit Callbacks(MatchingSteam* owner) : owner_(owner) {}
    void onLobbyCreated(const platform::store::LobbyCreated& r) override;
    void onLobbyMatchList(const platform::store::LobbyMatchList& r) override;
    void onLobbyEnter(const platform::store::LobbyEnter& r) override;
    void onLobbyChatMsg(const platform::store::LobbyChatMsg& r) override;
    void onLobbyChatUpdate(const platform::store::LobbyChatUpdate& r) override;
    void onLobbyDataUpdate(const platform::store::LobbyDataUpdate& r) override;
    void onP2PSessionRequest(const platform::store::P2PSessionRequest& r) override;
    void onP2PSessionConnectFail(const platform::store::P2PSessionConnectFail& r) override;
    void onGameLobbyJoinRequested(const platform::store::GameLobbyJoinRequested& r) override;

  private:
    MatchingSteam* owner_;
  };

  MatchingSteam();
  void stepHost();
  void stepClient();
  void resetFlow(bool asHost);
  void addSearchFilters();
  void receive();
  // The hub reports a member gone only when its process is: a member none of
  // whose datagrams came for silenceTimeout_ seconds of dt (a long frame
  // counts as 0) is dropped as one whose contact was lost (the host drops
  // it, a guest whose host it is loses the room); keep-alives go out so
  // that a member with nothing else to say is heard.
  void watchSilence(float dt);
  void writeLobbyData();
  RoomInfo describeLobby(std::uint64_t lobby) const;
  std::uint64_t currentLobby() const { return host_ ? ownRoom_.roomId : currentRoom_.roomId; }
  void clearInvitation();
  // Entering a room: every packet channel of the room inactive and reset.
  void resetPacketChannels();
  void unregisterCallResults();
  bool signedIn() const;

  SimpleString password_;
  // Seconds since a datagram of each member slot's member came.
  float quiet_[kMemberSlots] = {};
  std::vector<std::pair<SimpleString, SimpleString>> extraLobbyData_;
  std::int32_t distanceFilter_ = 1;
  std::int32_t lobbyType_ = 2;
  platform::store::SteamAPICall createCall_ = platform::store::kInvalidAPICall;
  platform::store::SteamAPICall listCall_ = platform::store::kInvalidAPICall;
  platform::store::SteamAPICall enterCall_ = platform::store::kInvalidAPICall;
  Callbacks callbacks_{this};

  friend class Callbacks;
};

}  // namespace ovn
