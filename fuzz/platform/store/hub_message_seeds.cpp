// Seeds of hub_message: one message of each kind a game process and the
// hub exchange, with lobby data, members, filters, a whole 4,096-byte kick
// message and a datagram, written by the hub's own writer.

#include <cstring>
#include <vector>

#include "fuzz/seeds.h"
#include "platform/store/hub.h"
#include "platform/store/hub_message.h"

OVN_FUZZ_SEEDS(hub_message) {
  using namespace platform::store;
  std::vector<ovn::fuzz::Seed> seeds;
  auto add = [&](const HubMessage& m) {
    ovn::fuzz::Seed bytes;
    if (writeHubMessage(m, &bytes)) seeds.push_back(bytes);
  };
  const std::uint64_t host = 76561198000000001ull;
  const std::uint64_t lobby = hubLobbyId(1);
  HubMessage m;
  m.kind = HubKind::kHello;
  m.user = host;
  m.name = "Host";
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kCreateLobby;
  m.call = 1;
  m.a = 2;
  m.b = 8;
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kSetLobbyData;
  m.lobby = lobby;
  m.name = "host_steam_key";
  m.text = "1000000g1o0000";
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kRequestLobbyList;
  m.call = 2;
  m.a = 1;
  m.filters = {{"filter_key_0", 3, 0}, {"filter_key_7", 524289, 0}};
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kLobbySnapshot;
  m.lobby = lobby;
  m.user2 = host;
  m.a = 8;
  m.b = 1;
  m.ids = {host, host + 1};
  m.pairs = {{"lobby_name", "Host"}, {"password", ""}, {"lobby_build_version_key", "m7b1000"}};
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kChatMessage;
  m.lobby = lobby;
  m.user = host;
  m.a = 1;
  m.data.assign(kHubChatBytes, 0);
  std::memcpy(m.data.data(), "kick 3", 6);
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kP2PPacket;
  m.user = host;
  m.data = {0x10, 0x00, 0x08, 0x00, 1, 2, 3, 4};
  add(m);
  m = HubMessage{};
  m.kind = HubKind::kLobbyList;
  m.call = 2;
  m.ids = {lobby, hubLobbyId(2)};
  add(m);
  return seeds;
}
