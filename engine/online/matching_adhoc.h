#pragma once
// ovn::MatchingAdhoc: the online session on the local network.
//
// A host advertises its room by UDP hellos ("OVNM" and its 672-byte room
// description, every second while the room has space) to the hello address
// and port; clients keep the rooms they hear of in their room list, each for
// 3 seconds after its last hello, and only rooms of their own mode value. A
// client joins by connecting over TCP to the host's join port; the host
// answers "CNOK" with the member record of the slot it gave (or "CNNG" when
// the room is full or closed to joins) and closes the connection. From then
// on the packet manager's datagrams travel by UDP through the Socket: member
// i receives on game port base + i, so several members can share a machine.
//
// Addresses and ports come from LanConfig (socket.h), read from the
// environment when the session is created: hellos to 255.255.255.255:50001,
// joins on 50002, game datagrams on 50003 + member index by default.
//
// Everything arriving on the hello socket and the join connection is
// outside input and passes lan_message's readers; game datagrams pass the
// Socket's sender checks and then the packet manager's.
//
// Threads: the network task's frame update; the member lists and the
// delivery of received datagrams are under the session lock, which the
// packet manager takes too. No call blocks the frame: the sockets are
// non-blocking and the join's connect and reply are awaited across updates.

#include <cstdint>

#include "engine/online/lan_message.h"
#include "engine/online/matching.h"
#include "engine/online/socket.h"

namespace ovn {

class MatchingAdhoc : public Matching {
public:
  static constexpr std::int32_t kModeBase = 0x80000;
  static constexpr float kRoomLifetime = 3.0f;
  static constexpr float kHelloInterval = 1.0f;
  static constexpr float kReplyTimeout = 30.0f;
  static constexpr float kReformTime = 30.0f;
  static constexpr int kListenBacklog = 5;
  static constexpr std::size_t kReplyReadSize = 4096;

  // Makes the session (when none exists) and makes it the active one, with
  // modeValue_ = 0x80000 + value, keep-alives every 2 s and a 10 s silence
  // time-out; the LAN configuration comes from the environment. Null when
  // memory is exhausted.
  static MatchingAdhoc* createInstance(std::int32_t value);
  // Shuts the session down (sockets, the Socket, the packet manager, the
  // member table) and deletes it.
  static void destroyInstance();
  // The local-network session made by createInstance, or null (the internet
  // variant is not one).
  static MatchingAdhoc* getAdhocInstance();

  ~MatchingAdhoc() override;

  // ---- Overrides ----
  std::int32_t update(float dt) override;
  void continueTerminate() override {}
  void terminate() override { terminated_ = true; }
  // The present slot i whose address is *address and whose game port
  // (network order) is port; -1 if none.
  std::int32_t findMemberByAddressPort(const std::uint32_t* address, std::uint16_t port) const override;
  bool isReservationOpen() const override { return reforming_; }
  // The search refresh: a client outside a room forgets its listed rooms
  // (new hellos fill the list again).
  void searchRooms() override;
  void closeHostedRoom() override;
  void leaveSession() override;
  void storeMember(std::int32_t index, const MemberInfo* info) override;
  void addMember(std::int32_t index, const MemberInfo* info) override;
  void announceMember(std::int32_t index, const MemberInfo* info) override;
  void removeMember(std::int32_t index, bool asKick) override;
  void flushMember(MemberSlot* slot) override;
  // The local-network session's own operation: sets a flag nothing reads.
  virtual void setAdhocFlag() { adhocFlag_ = true; }

  // The display name of member index, "ALL MEMBER" for 8, null for an empty
  // slot.
  const char* memberName(std::int32_t index) const;

  // Host hand-over: the member at address (game port ignored) left or was
  // kicked. On the host it is removed; on a client a kick leaves the room
  // with 0x200, another loss goes to handOverHost.
  void onDisconnected(const std::uint32_t* address, bool kicked);
  // A client lost member index: removes it; when it was the host and no
  // match runs, the next present member becomes host, re-forms the room and
  // the others search for it for 30 s. 0x4 when the host cannot pass.
  void handOverHost(std::int32_t index);

  // The listed room whose host is at address; -1 if none.
  std::int32_t findRoomByAddress(std::uint32_t address) const;
  // Removes entry index of the room list (nothing for another index).
  void removeRoom(std::int32_t index);
  Socket* getSocket() const { return Socket::getInstance(); }

  const LanConfig& config() const { return config_; }
  // Takes effect for sockets opened afterwards.
  void setConfig(const LanConfig& config) { config_ = config; }
  std::uint32_t ownAddress() const { return ownAddress_; }
  bool isAdvertising() const { return advertising_; }
  // Seconds a listed room stays without another hello.
  static float roomLifetime(const RoomInfo& room);
  // The host's former-host name id in a re-formed room's description.
  static std::uint32_t roomFormerHost(const RoomInfo& room);
  // Traffic of the last whole second, bits per second.
  std::uint64_t sentBitsPerSecond() const { return sentRate_; }
  std::uint64_t deliveredBitsPerSecond() const { return deliveredRate_; }
  // Seconds since the own match started (while playing_).
  float gameTime() const { return gameTime_; }

protected:
  MatchingAdhoc();
  // Mode value, keep-alive interval and silence time-out of a new session.
  void configure(std::int32_t value);
  // Closes every socket, destroys the Socket and the packet manager and
  // frees the options and the member table.
  void shutdown();

private:
  void stepMain(float dt);
  void stepHost(float dt);
  void stepClient(float dt);
  void advertiseAndAccept(float dt);
  // Host state 4: 1 opened, 0 retry at the next update, -1 failed.
  std::int32_t openRoom();
  void acceptJoin();
  void sendHello();
  bool openHelloReceiver();
  void readHello();
  void takeHello(const lan_message::Hello& hello, std::uint32_t source);
  void ageRooms(float dt);
  void connectToHost();
  void awaitReply(float dt);
  void completeJoin();
  void readOwnName();
  bool readOwnAddress();
  void countTraffic(float dt);
  void closeJoinSocket();
  void closeHelloSocket();
  void closeListenSocket();

  LanConfig config_;
  bool refused_ = false;
  float connectTimer_ = 0.0f;
  bool connecting_ = false;  // the join's connect has not completed yet
  bool advertising_ = false;
  float helloTimer_ = 0.0f;
  bool reforming_ = false;
  float reformTimer_ = 0.0f;
  std::uint32_t formerHost_ = 0;
  bool adhocFlag_ = false;
  std::uint32_t ownAddress_ = 0;
  int helloSocket_ = -1;
  int listenSocket_ = -1;
  int joinSocket_ = -1;
  lan_message::JoinReply reply_;
  float gameTime_ = 0.0f;
  float trafficTimer_ = 0.0f;
  std::uint64_t sentMark_ = 0;
  std::uint64_t deliveredMark_ = 0;
  std::uint64_t sentRate_ = 0;
  std::uint64_t deliveredRate_ = 0;
};

}  // namespace ovn
