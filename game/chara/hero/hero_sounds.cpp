// The hero's presentation hooks: its voices with their cloth-variant cue
// names and the defeat voice, the costume model path chosen at set-up, the
// base motion, the skill exchange's voice player, and the red screen tint
// of a wounded online player.
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/render/config/render_config.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/chara/hero/hero.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_data.h"
#include "game/database/motion_table.h"
#include "game/database/voice_data_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// The tint of a wounded player: on from 65 % of the hit points down, its
// shape blending from (0.4, 1.0) there to (0.2, 0.8) at 30 %.
constexpr float kTintUpper = 0.65f;
constexpr float kTintLower = 0.3f;
constexpr float kTintShapeLow[2] = {0.2f, 0.8f};
constexpr float kTintShapeHigh[2] = {0.4f, 1.0f};
constexpr float kTintColour[4] = {0.47f, 0.0f, 0.0f, 0.8f};
constexpr std::int32_t kDefeatVoiceSheet = -2;
// The hero voice kind of the form line.
constexpr std::int32_t kFormVoiceKind = 2;

}  // namespace

bool Hero::wearsOtherModel() const { return charaId_ == kMimicChara && getModelSlot() != 0; }

bool Hero::isCurrentPlayer() const {
  const GameTask* game = GameTask::getInstance();
  return game && game->isPlayer(this);
}

void Hero::clothCueName(std::int32_t mode, const char* name, char (&out)[32]) const {
  // A mimic in another hero's form, or a costume without a cloth variant,
  // keeps its cue names.
  if (wearsOtherModel() || clothVariant_ < 0) {
    std::snprintf(out, sizeof out, "%s", name ? name : "");
    return;
  }
  SoundManager::clothCueName(mode, name, clothVariant_, out);
}

ovn::sound::SoundHandle Hero::playVoice(std::int32_t cueSheet, const char* cueName, const ovn::math::Vector4* position,
                                        float parameter, std::uint32_t soundFlags) {
  // A name too long for a cue name of the variant rows is no cloth cue: it
  // plays as it is, never cut.
  if (!cueName || std::strlen(cueName) >= 32) {
    return ActorMajor::playVoice(cueSheet, cueName, position, parameter, soundFlags);
  }
  char cue[32];
  clothCueName(cueSheet, cueName, cue);
  return ActorMajor::playVoice(cueSheet, cue, position, parameter, soundFlags);
}

void Hero::remoteName(char* out, std::uint32_t size, const char* name) const {
  if (!out || size == 0) return;
  out[0] = '\0';
  if (!name) return;
  if (!NetTask::isOnlineActive() || isCurrentPlayer()) {
    std::snprintf(out, size, "%s", name);
  } else {
    std::snprintf(out, size, "%s_m", name);
  }
}

void Hero::playDefeatVoice(bool positioned, bool alternate) {
  if (!NetTask::isOnlineActive() && !isCurrentPlayer()) return;
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  const char* name = voices ? voices->voiceLine(getCharaId(), 0) : nullptr;
  if (!name) return;
  const std::uint32_t flags = positioned ? (alternate ? 0u : 2u) : (alternate ? 1u : 3u);
  ovn::sound::SoundHandle handle = playVoice(kDefeatVoiceSheet, name, nullptr, 1.0f, flags);
  (void)handle;  // let go at once
}

bool Hero::setCostumeModelPath(const char* name) {
  std::memset(costumeModelPath_, 0, sizeof costumeModelPath_);
  costumeModelPathId_ = 0;
  if (!name) return true;
  // A cut path would load another file: the hero keeps none.
  if (std::strlen(name) >= sizeof costumeModelPath_) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      errors->addFormat("[Hero]costume model path too long: %.64s...", name);
    }
    return false;
  }
  std::memcpy(costumeModelPath_, name, std::strlen(name));
  costumeModelPathId_ = ovn::crc32String(costumeModelPath_);
  return true;
}

void Hero::selectCostumeModel() {
  const CostumeManager* costumes = CostumeManager::getInstance();
  // The base model is the character's default costume; a character
  // without one keeps the file it was given.
  const CostumeEntry* base = costumes ? costumes->findEntry(costumes->getDefaultCostume(charaId_)) : nullptr;
  if (base && base->chrPath[0]) setModelFile(base->chrPath, 0);
  const CostumeEntry* entry = costumes ? costumes->findEntry(static_cast<std::uint32_t>(costumeId_)) : nullptr;
  setCostumeModelPath(entry ? entry->chrPath : nullptr);
}

void Hero::playBaseMotion(const char* name) {
  AnimatedModel* model = getModel(-1);
  if (!model) return;
  const std::int32_t id = MotionTable::findIndex(name ? name : "MOT_0001");
  if (id >= 0) model->changeMotion(0, id, -1.0f, true, true);
}

void Hero::playSkillVoice(std::int32_t skillId) {
  if (wearsOtherModel()) return;
  voicePlayer_.start(skillId, getCharaId(), masterMale_ != 0, masterCueSheet_);
}

void Hero::playFormVoice(std::int32_t mode) {
  const SoundStream* stream = SoundStream::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (mode != 0 || !stream || !texts || stream->isVoiceLinePlaying()) return;
  const HeroMovementBlock* block = heroParameterBlock(getCharaKind(), parameterForm_);
  if (!block || !block->levelUpTextKey[0]) return;
  const std::int32_t variant = ovn::randomRange(0, 1);
  char key[sizeof block->levelUpTextKey + 8];
  std::snprintf(key, sizeof key, "%s_%d", block->levelUpTextKey, variant);
  ovn::TextRecord line;
  if (!texts->getTextRecord(line, ovn::crc32String(key)) || wearsOtherModel()) return;
  if (SoundManager* sound = SoundManager::getInstance()) {
    ovn::sound::SoundHandle handle = sound->playHeroVoice(kFormVoiceKind, getCharaKind(), variant, nullptr);
    (void)handle;  // let go at once
  }
}

void Hero::updateLowHpTint() {
  if (!NetTask::isOnlineActive() || !isCurrentPlayer()) return;
  lowHpTintTouched_ = 1;
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  const float maximum = status_.getMaxHp();
  const float h = status_.getHp();
  const float u = kTintUpper * maximum;
  const float l = kTintLower * maximum;
  if (h > u || isEventMode()) {
    // The preset in use holds the tint: it is left alone.
    if (ovn::readSetting(config->damageEnable) && !ovn::readSetting(config->damagePreset.enable)) {
      config->setDamageEffect(false, 1.0f, kTintShapeHigh, kTintColour, 1.0f);
    }
    return;
  }
  // A maximum of 0 (u = l) leaves no span to blend over: the low end.
  float t = u > l ? (h - l) / (u - l) : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const float shape[2] = {kTintShapeLow[0] + (kTintShapeHigh[0] - kTintShapeLow[0]) * t,
                          kTintShapeLow[1] + (kTintShapeHigh[1] - kTintShapeLow[1]) * t};
  config->setDamageEffect(true, 1.0f, shape, kTintColour, 1.0f);
}

}  // namespace vask
