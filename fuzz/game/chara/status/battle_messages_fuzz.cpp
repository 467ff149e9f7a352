// The battle's message-driven feedback tasks under a stream of messages: the
// screen effects, the magic residue (its attractors, its following of the
// player, its collection) and the slow-motion requests (and the timer they
// drive), with the codes they handle (or any code), lists of any length and
// values, and frames run in between. The screen effects and the residue find
// their effects resident; the player's hero gives residue by its rates. A
// record may also be a defeat that leaves residue. A fresh set of tasks per
// input keeps runs repeatable.
//
// Input, records one after another: u8 frames (low 3 bits: frames run after
// the message), u8 code (an index into kCodes, or with bit 7 the next i32 as
// the raw code; with bit 6 no message but a defeat: residue of kind int 0
// at vector 0, variant byte 0), then for each of the five lists a count byte
// and its values (i32, i32, f32, 16-byte vectors, bytes). A record that runs
// past the end ends the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/chara/status/camera_effect.h"
#include "game/chara/status/magic_residue.h"
#include "game/chara/status/slow_effect.h"
#include "game/database/hero_db.h"
#include "game/resource/effect_pool.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

constexpr std::int32_t kCodes[] = {5, 53, 74, 75, 100001, 100005, 180088, 180089, 180090, 180091};
constexpr std::uint32_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);
constexpr float kFrame = 1.0f / 30.0f;

constexpr const char* kEffects[] = {"flash", "blur", "xb_common_any_024_01", "xb_common_any_024_00",
                                    "xb_common_any_023_00", "xb_common_any_023_01"};

void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path, bytes.data(), bytes.size());
}

// The player's hero as the residue sees it, at the origin.
class Player final : public vask::PlayerActor, public vask::ResidueReceiver {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  bool isDriveGainBlocked() const override { return false; }
  float residueBonus() const override { return 0.0f; }
  void addDriveGauge(float amount, bool) override { ovn::fuzz::require(std::isfinite(amount) && amount >= 0.0f); }
  void addUltimateGauge(float amount, bool) override { ovn::fuzz::require(std::isfinite(amount) && amount >= 0.0f); }
  std::int32_t residueChara() const override { return 1; }
  std::int32_t grade() const override { return 0; }
  const vask::StatusEffectBlock* residueEffects() const override { return nullptr; }
  std::uint32_t residueActorId() const override { return 1; }
  const ovn::math::Vector4& residuePosition() const override { return position_; }
  bool residueIsLocal() const override { return true; }

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_;
};

ovn::Loader* settle() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  return loader;
}

// The effect manager, a pool whose "System" group holds the effects, and
// the hero database with character 1's residue rates (kinds 1 to 5: 0.5,
// 1, 2, 3, 7.5; the variant's row 1.5 for every kind).
void setUpOnce() {
  ovn::ErrorMessage::create();
  ovn::Timer::create(30);
  ovn::EffectManager::create(256, 1024, 128, false);
  using ovn::test::KeyedCell;
  ovn::test::KeyedCellTable system{"System", {"effect"}, {}, {}};
  const std::vector<std::uint8_t> effect = ovn::test::playableEffect().bytes();
  for (const char* name : kEffects) {
    system.rows.push_back(name);
    system.cells.push_back(KeyedCell::string(std::string(name) + ".eff"));
    addFile(("resource/common/eff/" + std::string(name) + ".eff").c_str(), effect);
  }
  addFile(vask::EffectPool::kTablePath, ovn::test::writeKeyedCellFile(6, {system}).bytes);
  using ovn::test::DbRecord;
  DbRecord row(256);
  row.text(0, "ch001").f32(4 * 39, 0.5f).f32(4 * 34, 4.0f).f32(4 * 35, 1.0f).f32(4 * 36, 2.0f).f32(4 * 37, 6.0f);
  row.f32(4 * 38, 15.0f);
  DbRecord variant(256);
  variant.f32(4 * 39, 1.5f);
  for (std::uint32_t d = 0; d < 5; ++d) variant.f32(4 * (34 + d), 1.0f);
  addFile(vask::HeroDB::kParameterPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable({row, variant})}).bytes);
  ovn::Loader::create();
  ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
  vask::EffectPool::createInstance();
  vask::EffectPool* pool = vask::EffectPool::getInstance();
  for (int frame = 0; pool && frame < 1000 && pool->updateLoading(); ++frame) settle();
  vask::HeroDB::createInstance();
  vask::HeroDB* db = vask::HeroDB::getInstance();
  for (int frame = 0; db && frame < 1000 && db->updateLoading(); ++frame) settle();
}

bool readMessage(ovn::fuzz::ByteReader& in, std::int32_t& frames, bool& defeat, std::int32_t& code,
                 vask::message::appendData& data) {
  if (!in.has(2)) return false;
  frames = in.byte() & 7;
  const std::uint8_t pick = in.byte();
  defeat = (pick & 0x40) != 0;
  if (pick & 0x80) {
    if (!in.has(4)) return false;
    code = in.value<std::int32_t>();
  } else {
    code = kCodes[pick % kCodeCount];
  }
  for (int list = 0; list < 5; ++list) {
    if (!in.has(1)) return false;
    const std::uint8_t count = in.byte();
    for (std::uint8_t i = 0; i < count; ++i) {
      switch (list) {
        case 0:
        case 1:
          if (!in.has(4)) return false;
          (list == 0 ? data.intsA : data.intsB).push(in.value<std::int32_t>());
          break;
        case 2:
          if (!in.has(4)) return false;
          data.floats.push(in.value<float>());
          break;
        case 3: {
          if (!in.has(16)) return false;
          ovn::math::Vector4 v;
          v.x = in.value<float>();
          v.y = in.value<float>();
          v.z = in.value<float>();
          v.w = in.value<float>();
          data.vectors.push(v);
          break;
        }
        default:
          if (!in.has(1)) return false;
          data.bools.push(in.byte());
          break;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = (setUpOnce(), true);
  (void)once;
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::message::MessageSystem* messages = vask::fuzz::sharedMessages();
  static Player player;
  vask::GameTask* game = vask::GameTask::createInstance(&root);
  vask::CameraEffect* camera = vask::CameraEffect::create(&root);
  vask::MagicResidue* residue = vask::MagicResidue::create(&root);
  vask::slowEffect* slow = vask::slowEffect::create(&root);
  ovn::Timer* timer = ovn::Timer::getInstance();
  ovn::fuzz::require(messages && game && camera && residue && slow && timer);
  game->setPlayer(&player);

  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t record = 0; record < 256; ++record) {
    std::int32_t frames = 0;
    bool defeat = false;
    std::int32_t code = 0;
    vask::message::appendData payload;
    if (!readMessage(in, frames, defeat, code, payload)) break;
    if (defeat) {
      residue->spawn(nullptr, payload.vectors.at(0), payload.intsA.at(0), 0, payload.bools.at(0) != 0);
    } else {
      vask::message::sendMessage({1 << ((code / 20000) & 31), code, -1}, vask::message::ROUTE_LOCAL, false,
                                 payload);
    }
    messages->dispatchMain(0.0f);
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      vask::fuzz::profilerFrame();
      slow->execute(kFrame);
      camera->postExecute(kFrame);
      residue->postExecute(kFrame);
    }
    ovn::fuzz::require(residue->attractorCount() <= vask::MagicResidue::kMaxAttractors);
    ovn::fuzz::require(residue->carry() >= 0.0f && residue->carry() < 1.0f);
    // No two entries share a name id; each has a holder and an id.
    const auto& entries = camera->entries();
    for (std::uint32_t i = 0; i < entries.count(); ++i) {
      ovn::fuzz::require(entries[i].refCount >= 1 && entries[i].instanceId != 0);
      for (std::uint32_t j = i + 1; j < entries.count(); ++j) ovn::fuzz::require(entries[i].nameId != entries[j].nameId);
    }
  }
  game->setPlayer(nullptr);
  root.destroyChildren();
  vask::fuzz::drainMessages();
  // The dialog layouts the game task asked for, read and let go: a request
  // left queued would be one more block kept by every input, and libFuzzer
  // takes an input that keeps memory for a leak to look for.
  settle()->collect(true);
  ovn::fuzz::require(!timer->slowDownActive_ && vask::CameraEffect::getInstance() == nullptr);
  return 0;
}
