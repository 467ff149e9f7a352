#pragma once
// DamageReactionData: every damage reaction of the game, read once per
// battle from "resource/common/database/system/damage_reaction.bin" (tables
// "DamageReaction" and "DamageReactionCommon"). A reaction says which damage
// kind a struck character enters, how it is knocked back or carried, how
// long it hangs in the air, how many hits it takes and which shot an enemy
// fires back. The common table scales knock-back by the class of the struck
// character.
//
// The battle scene creates the singleton in its set-up, polls isLoading
// every frame, parses once it answers false, and destroys it with itself.
// The file is outside input: it is read through DbRecordTable (rows of 64
// and 16 bytes, the reaction and counter-shot names checked texts); a file
// that fails to load, is of the cell layout (below 10) or lacks the
// "DamageReaction" table leaves no reactions and posts
// "LoadError: resource/common/database/system/damage_reaction.bin".
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/database/db_record_table.h"

namespace vask {

class ActorBase;

struct DamageReaction {
  // Bits of flags.
  static constexpr std::uint32_t kHoldX = 0x1;
  static constexpr std::uint32_t kHoldY = 0x2;
  static constexpr std::uint32_t kHoldZ = 0x4;
  static constexpr std::uint32_t kFaceHitPoint = 0x40;
  static constexpr std::uint32_t kCommonScale = 0x100;

  std::int32_t kind = 0;
  std::int32_t subKind = 0;
  std::uint32_t counterShotId = 0;
  ovn::math::Vector4 holdOffset;
  bool carry = false;
  std::uint32_t flags = 0;
  ovn::math::Vector4 knockVelocity;  // (0, up speed, speed along the heading, 0)
  float hangTime = 0.0f;
  float knockYawOffset = 0.0f;  // radians
  float knockSpread = 0.0f;     // radians
  std::int32_t hitCount = 1;
};

struct DamageDataData {
  static constexpr std::uint32_t kNameCapacity = 64;

  char name[kNameCapacity] = {};
  std::uint32_t nameId = 0;  // of the whole name, even when cut to 63 characters
  DamageReaction reaction;
};

class DamageReactionData {
public:
  static constexpr const char* kPath = "resource/common/database/system/damage_reaction.bin";
  static constexpr std::uint32_t kReactionRowSize = 64;
  static constexpr std::uint32_t kCommonRowSize = 16;

  // Makes the singleton and starts loading the file, unless it exists.
  static void create();
  static void destroy();
  static DamageReactionData* getInstance();
  // True while the file loads, and once more on the poll that sees it
  // finish; then false. False without the singleton.
  static bool isLoading();
  // Builds the reactions from the loaded file (once; later calls do
  // nothing). Nothing without the singleton.
  static void parse();
  // The reaction of the first entry whose name id is nameId; null when
  // none or without the singleton. Valid until destroy.
  static const DamageReaction* find(std::uint32_t nameId);
  // The common table's multipliers for actor's target class into x, y and z
  // of vector (w kept); false, vector untouched, without a table, an actor
  // or a row of the class.
  static bool applyCommonScale(const ActorBase* actor, ovn::math::Vector4& vector);
  // The target class of actor: 0 a hero, 2 an enemy of kind 601, 602 or
  // 605, 3 one of kind 603 or 604, 1 any other; 4 for the local player's
  // character while no online session is active.
  static std::int32_t targetClassOf(const ActorBase& actor);

  // The table exists; it has been parsed.
  static bool exists();
  static bool isParsed();

  std::uint32_t count() const { return entries_.count(); }
  const DamageDataData& entry(std::uint32_t index) const { return *entries_[index]; }

private:
  DamageReactionData();
  ~DamageReactionData();
  DamageReactionData(const DamageReactionData&) = delete;
  DamageReactionData& operator=(const DamageReactionData&) = delete;

  void build();

  ovn::SimpleVector<DamageDataData*> entries_;
  std::int32_t loadState_ = 0;
  bool parsed_ = false;
  ovn::DbBinaryFile file_;
  DbRecordTable common_;
};

}  // namespace vask
