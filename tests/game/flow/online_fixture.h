/*
 * Tests derive from a fixture that stands in for the game around the online battle code: calls
 * into heroes and HUD arrive at a static table of lambdas, which find the running fixture through
 * current() and read or write its plain members. A test fills heroes_, playerId_ and parts of hud_
 * as input, drives the tree with frame() and deliver(), then checks hud_, memberHeroes_, heard_
 * and takeSent(). SetUp installs the table for every test, while the room and its packet managers
 * exist only between openSession() and closeSession(). TearDown destroys the task tree before the
 * managers and the services.
 */
#pragma once
// The online battle's managers over a plain task tree: the message system,
// a room of eight member slots (MatchingStub) with the network task and the
// packet layers over it, and fake heroes and HUD views installed as the
// online battle services. Packets sent land in the packet manager's send
// queue, which sent() reads; received ones are handed to the layers'
// dispatch as the packet manager's receive path would.

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/packet_manager.h"
#include "engine/text/text_database_system.h"
#include "game/database/game_rule_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_battle_services.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {

using SentPacket = ovn::test::QueuedPacket;

// Mixes two directions. Most members record what the services were told, with pairs kept in call
// order; clockState and heldPositions are answers a test sets, since no service writes them.
// teamGaugeOpen goes both ways.
struct HudLog {
  std::vector<std::pair<std::int32_t, std::u16string>> entries;
  std::vector<std::pair<std::int32_t, std::int32_t>> symbols;
  std::vector<std::u16string> slotNames = std::vector<std::u16string>(8);
  // Starts at -1 so a test can tell "never called" from a call with 0; clockTime and slotIcons use
  // -1 in the same way.
  std::int32_t slotsShown = -1;
  bool teamGaugeOpen = false;
  float bars[2] = {};
  bool clockOpen = false;
  std::int32_t clockState = 2;
  float clockTime = -1.0f;
  std::vector<std::pair<std::int32_t, std::uint32_t>> teamBases;
  std::vector<std::int32_t> slotIcons = std::vector<std::int32_t>(8, -1);
  std::vector<std::int32_t> heldPositions;
  // Empty until the marks are first set, then replaced as a whole with eight values on each call.
  std::vector<bool> positionMarks;
  std::vector<std::string> eventCharas;
  // Base spots asked for: {area, spot id}.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> baseSpots;
  // The enemy side's commanders: times made, and their enabled value.
  std::int32_t towerAisCreated = 0;
  bool towerAisEnabled = false;
};

// The heroes the member set-up makes: member, controller kind, the member
// index it was bound to, and how often it was made an AI stand-in.
struct MemberHero {
  std::int32_t member = -1;
  std::int32_t team = 0;
  std::int32_t controllerKind = 0;
  // Stays -1 until bindMemberHero or substituteMemberHero writes a member index here.
  std::int32_t boundTo = -1;
  std::int32_t substituted = 0;
  std::int32_t teamMemberNumber = -1;
  // The entry holds the owning reference to itself, which is what keeps its weak handles alive for
  // as long as the entry stays in its list.
  ovn::SharedRef owner;
  ovn::WeakHandle handle;
};

// Holds everything the fake services touch, so one test's records never reach the next. messages_
// and net_ point at tasks owned by root_, and hold good only while the tree stands.
class OnlineFixture : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::UnicodeHelper::create();
    messages_ = message::MessageSystem::create(&root_);
    // Set before the services are installed, because every lambda dereferences current() without
    // checking it for null.
    current() = this;
    setOnlineBattleServices(&kServices);
  }
  void TearDown() override {
    // The tree goes first, while the services and current() are still in place, so a service call
    // made by a task being destroyed still finds its fixture.
    root_.destroyChildren();
    closeSession();
    setOnlineBattleServices(nullptr);
    current() = nullptr;
    GameRuleDB::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    DatabaseFixture::TearDown();
  }

  // The game-rule database from tables.
  GameRuleDB* loadRules(const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addRecordFile(GameRuleDB::kPath, tables);
    GameRuleDB* db = GameRuleDB::createInstance();
    // A failed load marks the test as failed but does not stop it; the database is returned either
    // way.
    EXPECT_TRUE(load(*db));
    return db;
  }
  // The text database with entries.
  void texts(const std::vector<ovn::test::TextDbEntry>& entries) {
    ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    // The assertion leaves only this helper, so the test body carries on after a failure.
    ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  }

  // A room where this machine is member own and member host hosts it.
  void openSession(std::int32_t own, std::int32_t host, std::initializer_list<std::int32_t> present) {
    // The stub room comes first and the two packet layers last, after the packet manager they sit
    // on. This machine is host only when own equals host: openSession(1, 0, {0, 1}) makes it a
    // guest.
    session_.emplace(own, host, present);
    net_ = NetTask::create(&root_);
    net_->setHostFlag(own == host);
    net_->setOnlineFlag(0, true);
    ovn::PacketManager::createInstance(4096, false);
    OnetimePacketManager::createInstance();
    EventPacketManager::createInstance();
  }
  void closeSession() {
    // Undoes openSession from the top layer down and drops the room last. TearDown calls this for
    // every test, including those that opened no session.
    EventPacketManager::destroyInstance();
    OnetimePacketManager::destroyInstance();
    ovn::PacketManager::destroyInstance();
    // Asks for the current instance instead of using net_, because in TearDown the tree has
    // already destroyed the task and net_ would dangle.
    if (NetTask* net = NetTask::getInstance()) net->destroyNow();
    net_ = nullptr;
    session_.reset();
  }

  void frame(float dt = 1.0f / 30.0f) { ovn::test::runExecuteFrame(&root_, dt); }
  void deliver() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  // Returns a live list that grows as messages of the category are dispatched. The subscription
  // keeps a pointer to it, which stays valid through later listen() calls because heard_ is a
  // std::list and does not move its elements.
  std::vector<message::messageData>& listen(std::int32_t category) {
    heard_.emplace_back();
    std::vector<message::messageData>* list = &heard_.back();
    messages_->subscribe(category, [list](const message::messageData& m) { list->push_back(m); });
    return *list;
  }
  // Returns copies, so the result is a snapshot and does not follow messages heard later.
  static std::vector<message::messageData> withCode(const std::vector<message::messageData>& list,
                                                    std::int32_t code) {
    std::vector<message::messageData> out;
    for (const auto& m : list) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  void post(std::int32_t category, std::int32_t code, message::appendData data = {}) {
    // data was taken by value, so overwriting the sender leaves the caller's object as it was.
    data.sender = 0;
    messages_->post(category, code, &data, 0, -1);
  }

  // The send queue, oldest first, then emptied.
  std::vector<SentPacket> takeSent() {
    // Copied out before the queues are cleared, so a test can take the packets of one step without
    // seeing those of the step before.
    std::vector<SentPacket> out = ovn::test::queuedPackets();
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
    return out;
  }
  static std::vector<SentPacket> ofType(const std::vector<SentPacket>& list, std::uint8_t kind, std::uint16_t type) {
    std::vector<SentPacket> out;
    for (const auto& p : list) {
      // kind is a mask and matches when any bit is shared, while type must be equal: a mask of 3
      // accepts packets of kind 1 or 2.
      if ((p.kind & kind) && p.type == type) out.push_back(p);
    }
    return out;
  }

  // Heroes the services report, in actor order; the player's actor id.
  std::vector<OnlineHero> heroes_;
  std::uint32_t playerId_ = 0;
  HudLog hud_;
  std::list<MemberHero> memberHeroes_;
  std::list<MemberHero> eventCharaHolders_;
  // The player's hero as a handle (playerHandle), once made.
  // A new entry of list that a handle holds (the list keeps it in place).
  static MemberHero& addHeld(std::list<MemberHero>& list, std::int32_t member, std::int32_t team) {
    MemberHero& hero = list.emplace_back();
    hero.member = member;
    hero.team = team;
    // The deleter does nothing because the list owns the entry; freeing it here would release
    // memory inside a list node.
    ovn::makeShared(hero.owner, &hero, [](void*) {});
    hero.owner.weakHandle(hero.handle);
    return hero;
  }
  MemberHero* makePlayerHandle(std::int32_t team) {
    // The player's entry shares memberHeroes_ with the members under member -1, so counts taken
    // from that list include it.
    playerHandle_ = &addHeld(memberHeroes_, -1, team);
    return playerHandle_;
  }
  MemberHero* playerHandle_ = nullptr;
  MemberHero* memberHero(std::int32_t member) {
    for (MemberHero& hero : memberHeroes_) {
      // Compares addresses to pass over the player's entry. If a member was created twice, the
      // first entry is returned.
      if (hero.member == member && &hero != playerHandle_) return &hero;
    }
    return nullptr;
  }

  message::MessageSystem* messages_ = nullptr;
  std::optional<ovn::test::MatchingStub> session_;
  NetTask* net_ = nullptr;
  std::list<std::vector<message::messageData>> heard_;

private:
  // Returns a reference to the static pointer so that SetUp and TearDown can assign through it.
  static OnlineFixture*& current() {
    static OnlineFixture* fixture = nullptr;
    return fixture;
  }
  static OnlineBattleServices makeServices() {
    OnlineBattleServices s;
    s.heroCount = [] { return static_cast<std::int32_t>(current()->heroes_.size()); };
    s.heroAt = [](std::int32_t i, OnlineHero& out) {
      if (i < 0 || i >= static_cast<std::int32_t>(current()->heroes_.size())) return false;
      out = current()->heroes_[static_cast<std::size_t>(i)];
      return true;
    };
    s.playerHero = [](OnlineHero& out) {
      for (const OnlineHero& hero : current()->heroes_) {
        // A playerId_ of 0 means there is no player, even if a listed hero has actor id 0. The id
        // must also be in heroes_ for the call to succeed.
        if (current()->playerId_ != 0 && hero.actorId == current()->playerId_) {
          out = hero;
          return true;
        }
      }
      return false;
    };
    s.isTeamGaugeOpen = [] { return current()->hud_.teamGaugeOpen; };
    s.openTeamGauge = [](bool open) { current()->hud_.teamGaugeOpen = open; };
    s.setTeamGaugeBar = [](std::int32_t bar, float ratio) {
      if (bar == 0 || bar == 1) current()->hud_.bars[bar] = ratio;
    };
    s.addLogEntry = [](std::int32_t kind, const char16_t* text) {
      current()->hud_.entries.emplace_back(kind, std::u16string(text));
    };
    s.setPanelSlotName = [](std::int32_t slot, const char16_t* name) {
      // Slots outside 0 to 7 are ignored, which keeps the write inside the eight names made up
      // front.
      if (slot >= 0 && slot < 8) current()->hud_.slotNames[static_cast<std::size_t>(slot)] = name;
    };
    s.showPanelSymbol = [](std::int32_t slot, std::int32_t symbol) { current()->hud_.symbols.emplace_back(slot, symbol); };
    s.showPanelSlots = [](std::int32_t count) { current()->hud_.slotsShown = count; };
    s.setPanelSlotIcon = [](std::int32_t slot, std::int32_t charaId) {
      if (slot >= 0 && slot < 8) current()->hud_.slotIcons[static_cast<std::size_t>(slot)] = charaId;
    };
    s.setPanelPositionMarks = [](const bool (&marks)[8]) {
      current()->hud_.positionMarks.assign(marks, marks + 8);
    };
    s.heldPositions = [](std::int32_t* out, std::int32_t max) {
      const auto& held = current()->hud_.heldPositions;
      for (std::size_t i = 0; i < held.size() && static_cast<std::int32_t>(i) < max; ++i) out[i] = held[i];
      // Returns how many positions are held, not how many were written: with five held and max 3,
      // three are copied and 5 comes back.
      return static_cast<std::int32_t>(held.size());
    };
    s.openClockGauge = [](bool open) { current()->hud_.clockOpen = open; };
    s.clockGaugeState = [] { return current()->hud_.clockState; };
    s.setClockGaugeTime = [](float seconds) { current()->hud_.clockTime = seconds; };
    s.createMemberHero = [](std::int32_t member, std::int32_t, std::int32_t team, std::int32_t) {
      return addHeld(current()->memberHeroes_, member, team).handle;
    };
    s.createEventChara = [](const char* name, std::int32_t, std::int32_t) {
      current()->hud_.eventCharas.emplace_back(name);
      // Kept in a list of its own, so event characters never show up in memberHero() or in counts
      // of memberHeroes_.
      return addHeld(current()->eventCharaHolders_, -1, 0).handle;
    };
    s.heroOf = [](const ovn::WeakHandle& handle, OnlineHero& out) {
      if (!handle.isAlive()) return false;
      const MemberHero* hero = handle.get<MemberHero>();
      // Resets the output first, so fields not set below have their defaults. The actor id is made
      // from the member index: member 3 gives 103, and the player's entry with member -1 gives 99.
      out = OnlineHero();
      out.actorId = static_cast<std::uint32_t>(100 + hero->member);
      out.team = hero->team;
      out.teamMemberNumber = hero->teamMemberNumber;
      return true;
    };
    s.playerHandle = [] {
      return current()->playerHandle_ ? current()->playerHandle_->handle : ovn::WeakHandle();
    };
    s.setHeroTeam = [](const ovn::WeakHandle& hero, std::int32_t team) {
      if (hero.isAlive()) hero.get<MemberHero>()->team = team;
    };
    s.setTeamMemberNumber = [](const ovn::WeakHandle& hero, std::int32_t number) {
      if (hero.isAlive()) hero.get<MemberHero>()->teamMemberNumber = number;
    };
    s.findBaseSpot = [](std::uint32_t area, std::uint32_t spot, ovn::math::Vector4& position,
                        ovn::math::Vector4& direction) {
      // Records the question before answering it, so failed lookups are logged too.
      current()->hud_.baseSpots.emplace_back(area, spot);
      // Only "spot_b" exists, in any area; other ids return false and leave both outputs
      // untouched. The area is echoed in x, so area 7 gives position {7, 2, 3, 1} and a test can
      // see which area was used.
      if (spot != ovn::crc32String("spot_b")) return false;
      position = ovn::math::Vector4{static_cast<float>(area), 2.0f, 3.0f, 1.0f};
      direction = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
      return true;
    };
    s.setTeamBaseArea = [](std::int32_t team, std::uint32_t area) { current()->hud_.teamBases.emplace_back(team, area); };
    s.createTowerAis = [] { ++current()->hud_.towerAisCreated; };
    s.setTowerAisEnabled = [](bool enabled) { current()->hud_.towerAisEnabled = enabled; };
    s.isMemberHeroLoaded = [](const ovn::WeakHandle& hero) { return hero.isAlive(); };
    s.readyMemberHero = [](const ovn::WeakHandle& hero, std::int32_t kind) {
      if (hero.isAlive()) hero.get<MemberHero>()->controllerKind = kind;
    };
    s.bindMemberHero = [](const ovn::WeakHandle& hero, std::int32_t member, bool) {
      if (hero.isAlive()) hero.get<MemberHero>()->boundTo = member;
    };
    s.substituteMemberHero = [](const ovn::WeakHandle& hero, std::int32_t hostMember, bool aiControl) {
      if (!hero.isAlive()) return;
      MemberHero* stand = hero.get<MemberHero>();
      stand->boundTo = hostMember;
      ++stand->substituted;
      // The controller kind changes only when AI control is asked for; otherwise the hero is just
      // bound to the host's member and the count goes up.
      if (aiControl) stand->controllerKind = 2;
    };
    return s;
  }
  // One table serves all tests, since its lambdas capture nothing and look up the fixture on each
  // call. Its static lifetime keeps the installed pointer valid.
  static inline const OnlineBattleServices kServices = makeServices();
};

// Turns each byte into one UTF-16 unit, so it suits ASCII text only; a two-byte UTF-8 letter would
// become two units.
inline std::u16string u16(const char* text) { return std::u16string(text, text + std::strlen(text)); }

}  // namespace vask::test
