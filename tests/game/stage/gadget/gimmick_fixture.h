#pragma once
// What the gimmick tests share (GimmickWorld) and what the tests of the
// 128-byte gimmick kinds (magic base, obstacle, pillar cannon) add to it
// (GimmickFixture): their placement record as a relocated bundle gives
// it, a data row with named text parameters, a player of a chosen team and
// area, and the gimmick's effects and sounds recorded instead of played.

#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/stage/gadget/gadget_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {

// The common fields of the record (texts relocated to pointers).
struct GimmickPlacement {
  std::string name = "gimmick";
  ovn::math::Vector4 position;
  ovn::math::Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 rotationDegrees;
  std::string label = "label_a";
  std::int32_t value = 0;
  std::uint8_t hidden = 0;
  std::uint8_t areaMode = 0;
  // The kind's own text (+112 for the pillar cannon, +120 for the others).
  std::uint32_t extraOffset = 120;
  std::string extra;
  // Longer records and a second text of the kind's (0: none).
  std::uint32_t recordSize = 128;
  std::uint32_t extra2Offset = 0;
  std::string extra2;
};

// A relocated text field of a record: the pointer to value's characters.
inline void putRecordText(std::uint8_t* bytes, std::uint32_t offset, const std::string& value) {
  const char* pointer = value.c_str();
  std::memcpy(bytes + offset, &pointer, sizeof pointer);
}

// The head most records share: name, position, size, rotation in degrees.
inline void putRecordHead(std::uint8_t* bytes, const std::string& name, const ovn::math::Vector4& position,
                          const ovn::math::Vector4& size, const ovn::math::Vector4& rotationDegrees) {
  putRecordText(bytes, 0, name);
  std::memcpy(bytes + 16, &position, 16);
  std::memcpy(bytes + 32, &size, 16);
  std::memcpy(bytes + 48, &rotationDegrees, 16);
}

class TestPlayer final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return team; }
  std::int32_t getPlayerAreaId() const override { return areaId; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position; }
  bool isActorSuspended() const override { return false; }
  std::int32_t team = 0;
  std::int32_t areaId = -1;
  ovn::math::Vector4 position;

private:
  ovn::WeakHandle handle_;
};

// Kind with its effect plays and sounds recorded.
template <class Kind>
class Recording : public Kind {
public:
  using Kind::Kind;
  struct Play {
    std::string name;
    std::int32_t id;
    ovn::math::Vector4 at;
    ovn::math::Vector4 rotation;
  };
  std::int32_t playEffectAt(const char* name, const ovn::math::Vector4& offset, const ovn::math::Vector4& rotation,
                            float, std::int32_t effectId, std::int32_t) override {
    plays.push_back({name, effectId, offset, rotation});
    return 1;
  }
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cueId, const ovn::math::Vector4*, float,
                                    std::uint32_t) override {
    cues.push_back(cueId);
    return {};
  }
  std::vector<std::string> played() const {
    std::vector<std::string> out;
    for (const Play& p : plays) out.push_back(p.name);
    return out;
  }
  std::vector<Play> plays;
  std::vector<std::uint32_t> cues;
};

// The world every gimmick test stands in: the gadget world with the timer
// and a group "A1", frames that deliver what they sent, a data row with
// named text parameters, and an online room on request.
class GimmickWorld : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    // Actors take their frame time from the game channel.
    ovn::Timer::create(30);
    ovn::Timer::getInstance()->scaledDelta_ = kFrame;
    group_ = manager_->addGroup("A1");
    ASSERT_NE(group_, nullptr);
  }
  void TearDown() override {
    if (online_) {
      OnetimePacketManager::destroyInstance();
      ovn::PacketManager::destroyInstance();
    }
    GadgetFixture::TearDown();
    online_.reset();
    ovn::Timer::destroy();
  }

  // A frame, then what it sent is delivered.
  void frame() {
    GadgetFixture::frame();
    messages_->dispatchMain(kFrame);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  // The player's state at position facing yaw, the one record of buffer 0,
  // announced by a state batch (180118) and delivered.
  void postPlayerState(const ovn::math::Vector4& position, float yaw) {
    sendStateManager* sender = sendStateManager::getInstance();
    ASSERT_NE(sender, nullptr);
    ActorStateRecord state;
    state.nameHash = 7;
    state.position = position;
    state.rotation = {0.0f, yaw, 0.0f, 0.0f};
    state.playerFlag = 1;
    sender->postState(state);
    message::appendData batch;
    batch.intsB.push(0);
    batch.intsB.push(1);
    post(sendStateManager::kMessageCode, batch);
    messages_->dispatchMain(kFrame);
    messages_->dispatchMain(kFrame);
  }

  void param(const char* name, const char* value) {
    GadgetParam p;
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.value = value;
    p.nameId = ovn::crc32String(name);
    p.valueKind = GadgetParamKind::TEXT;
    for (GadgetParam& old : row_.params) {
      if (old.nameId == p.nameId) {
        old = p;
        return;
      }
    }
    row_.params.push(p);
  }

  // This machine in an online room hosted by member 0.
  void goOnline(bool host) {
    online_.emplace(host ? 0 : 1, 0, std::initializer_list<std::int32_t>{0, 1});
    NetTask* net = NetTask::create(root_);
    net->setHostFlag(host);
    net->setOnlineFlag(0, true);
    ovn::PacketManager::createInstance(4096, false);
    OnetimePacketManager::createInstance();
  }
  // The queued one-time packets of a type.
  static std::vector<ovn::test::QueuedPacket> packetsOf(std::int32_t type) {
    std::vector<ovn::test::QueuedPacket> out;
    for (const auto& p : ovn::test::queuedPackets()) {
      if (p.type == type) out.push_back(p);
    }
    return out;
  }

  GadgetGroup* group_ = nullptr;
  GadgetData row_;
  std::optional<ovn::test::MatchingStub> online_;
};

class GimmickFixture : public GimmickWorld {
protected:
  void SetUp() override {
    GimmickWorld::SetUp();
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    if (game_) game_->setPlayer(nullptr);
    GimmickWorld::TearDown();
  }

  // The record of the placement, kept for the test's life.
  const std::uint8_t* record(const GimmickPlacement& placement) {
    GimmickPlacement& kept = placements_.emplace_back(placement);
    std::uint8_t* bytes = records_.emplace_back(std::vector<std::uint8_t>(kept.recordSize)).data();
    putRecordHead(bytes, kept.name, kept.position, kept.size, kept.rotationDegrees);
    putRecordText(bytes, 96, kept.label);
    std::memcpy(bytes + 104, &kept.value, 4);
    bytes[108] = kept.hidden;
    bytes[109] = kept.areaMode;
    putRecordText(bytes, kept.extraOffset, kept.extra);
    if (kept.extra2Offset) putRecordText(bytes, kept.extra2Offset, kept.extra2);
    return bytes;
  }

  // A gimmick of the placement with the test's row, set up and placed.
  template <class Kind>
  Recording<Kind>* add(const GimmickPlacement& placement) {
    const std::uint8_t* bytes = record(placement);
    auto* gimmick = new ("Gadget")
        Recording<Kind>(group_, placement.name.c_str(), ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    gimmick->gadgetData_ = &row_;
    for (int i = 0; i < 20 && gimmick->isSettingUp(); ++i) frame();
    EXPECT_FALSE(gimmick->isSettingUp());
    return gimmick;
  }

  void setPlayer(std::int32_t team, std::int32_t areaId) {
    player_.team = team;
    player_.areaId = areaId;
    game_->setPlayer(&player_);
  }

  GameTask* game_ = nullptr;
  TestPlayer player_;
  std::list<GimmickPlacement> placements_;
  std::list<std::vector<std::uint8_t>> records_;
};

}  // namespace vask::test
