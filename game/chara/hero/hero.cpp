#include "game/actor/enemy_side.h"
#include "game/chara/hero/hero.h"

#include <bit>

#include "engine/core/memory.h"
#include "game/actor/head_line_component.h"
#include "game/actor/lock_on_component.h"
#include "game/camera/target_point.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/control/controller_pad.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/arms_draw.h"
#include "game/sound/sound_manager.h"
#include "game/chara/hero/player_work.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/save/save_load_process.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

const Hero::RoleControllers* roleControllers = nullptr;

ActorBase* createHero(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t heroFlags,
                      std::int32_t charaId, const SpawnDescription& setup) {
  return new ("Hero") Hero(parent, name, value, heroFlags, charaId, setup);
}

const ovn::WeakHandle* supportCharacter(ActorBase* hero, std::int32_t slot) {
  auto* asHero = dynamic_cast<Hero*>(hero);
  SupportHero* holder = asHero ? asHero->getSupportHero() : nullptr;
  return holder ? holder->getSupportCharacter(slot) : nullptr;
}

bool setSupportCharacter(ActorBase* hero, std::int32_t slot, const ActorBase* support) {
  auto* asHero = dynamic_cast<Hero*>(hero);
  SupportHero* holder = asHero ? asHero->getSupportHero() : nullptr;
  if (!holder) return false;
  holder->setSupportCharacter(slot, support);
  return true;
}

// The battle scene names a support character.
bool stageHasSupport() {
  const BattleState* scene = BattleState::getInstance();
  return scene && (scene->getSupportCharaId(0) != -1 || scene->getSupportCharaId(1) != -1);
}


}  // namespace

const ActorManager::HeroClass Hero::kManagerClass = {&createHero, &supportCharacter, &setSupportCharacter};

void Hero::setRoleControllers(const RoleControllers* rc) { roleControllers = rc; }

// ---- Hero ------------------------------------------------------------------------------

Hero::Hero(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::uint32_t spawnFlags,
           std::int32_t charaId, const SpawnDescription& setup)
    : ActorMajor(parent, name, camp, kCategoryHero, 0, nullptr),
      spawnFlags_(spawnFlags),
      spawnInfo_(setup),
      messageSubscription_(0x701, &Hero::onMessage, this) {
  charaId_ = charaId;
  rushPair_.owner = this;
  hitKinds_.setGrowth(2.0f);
  hitKinds_.reserve(kHitKindsReserved);
  actionTable_.setNameKey(nameHash_);
  if (spawnFlags & kSpawnPlayer) flags_ |= kActorPlayer;
  classBits_ |= kClassHero;
  setCharaMask(true);
  ovn::makeShared(target_, new TargetPoint());

  // The role's controllers, after the ControllerNone every actor has; the
  // installed creators make those that sit above this library.
  using Maker = ControllerBase* (*)(ControllerOwner*);
  auto addRoleController = [this](Maker RoleControllers::*maker) {
    if (roleControllers && roleControllers->*maker) addController((roleControllers->*maker)(this));
  };
  const bool support = (spawnFlags & kSpawnSupport) != 0;
  if (support) {
    flags_ |= kActorSupport;
    addRoleController(&RoleControllers::createSupport);
  } else if (isMasterCharaId(charaId)) {
    addController(new ("Controller_MASTER_GADGET") Controller_MASTER_GADGET(this));
    addRoleController(&RoleControllers::createHeroAi);
  } else {
    // A support hero never holds supports of its own. Online, other
    // members' heroes carry the player flag as well, and no support is
    // granted there: only the offline player's hero holds one.
    if ((spawnFlags & kSpawnPlayer) && stageHasSupport() && !NetTask::isOnlineActive()) {
      supportHero_ = new SupportHero(getSelfHandle());
    }
    addController(new ("ControllerPad") ControllerPad(this, CON_PAD));
    addRoleController(&RoleControllers::createHeroAi);
    addController(new ("Controller_NETWORK") Controller_NETWORK(this));
    addRoleController(&RoleControllers::createSupport);
  }

  flags3_ |= kEventHold;
  addComponent(new HeadLineComponent(1));
  const GameTask* game = GameTask::getInstance();
  if (!game || !game->isPlayer(this)) addComponent(new HeadLineComponent(2));
  if (spawnFlags & kSpawnPlayer) {
    addComponent(new ("MODULE") LockOnComponent());
    reijyu_ = new (Reijyu::kTag) Reijyu(this);
    createPlayerWork();
  }

  // Not live, and its input held, until the set-up ends.
  flags_ &= ~kActorPresent;
  flags_ |= kActorInputBlocked;

  status_.loadGaugeMaxima();

  armsDraw_ = new ARMSDRAW(this);
  statusEffects_ = new HeroStatusEffectBlock(this, this);
  bloodDrop_ = new (BloodDrop::kTag) BloodDrop(this);
  bloodDrop_->setOwner(this);
  // The spawner passes the experience and bond points as the bits of the
  // second vector's first two values.
  const ovn::math::Vector4& start = spawnInfo_.vectors[1];
  scoreSender_ = new GameScoreSender(static_cast<std::int32_t>(nameHash_), std::bit_cast<std::int32_t>(start.x),
                                     std::bit_cast<std::int32_t>(start.y));
}

Hero::~Hero() {
  PlayerWork::destroy(playerWork_);
  playerWork_ = nullptr;
  delete statusEffects_;
  statusEffects_ = nullptr;
  delete supportHero_;
  supportHero_ = nullptr;
  delete scoreSender_;
  scoreSender_ = nullptr;
  if (SoundManager* sound = SoundManager::getInstance(); sound && masterCueSheet_ >= 0) {
    sound->releaseCueSheet(masterCueSheet_);
  }
  masterCueSheet_ = -1;
  stopBodyEffects();
  releaseMotionSets();
  destroyCollisions();
  // The enemy manager lists its heroes without owning them.
  enemyManagerRemoveHero(this);
  // bloodDrop_ and reijyu_ are child tasks: the task tree deletes them with
  // the hero.
}

void Hero::createPlayerWork() {
  playerWork_ = PlayerWork::create();
  if (!playerWork_) return;
  DressInstance dress;
  // An offline spawn brings no dress: the player wears the slot's equipped
  // dress, made once and kept in the record so every battle wears the same.
  // A slot that has equipped none wears none: no dress is made for it, so
  // what the item database lists draws nothing from the random sequence of
  // a battle the player fights without one.
  SaveLoadProcess* save = spawnInfo_.hasDress == 0 && !NetTask::isSessionActive() ? SaveLoadProcess::getInstance() : nullptr;
  if (save && readRecordDress(save->currentSlot(), dress)) {
    playerWork_->loadDress(dress, true);
    return;
  }
  const ItemData* items = ItemData::getInstance();
  const bool bonus = (spawnInfo_.dressFlag & DressInstance::kBonus) != 0;
  if (save && items && items->findDress(spawnInfo_.dressId) && items->makeDress(dress, spawnInfo_.dressId, bonus)) {
    storeRecordDress(save->currentSlot(), dress);
    playerWork_->loadDress(dress, true);
    return;
  }
  if (!items || !items->makeDress(dress, spawnInfo_.dressId, bonus)) dress.dressId = spawnInfo_.dressId;
  dress.flags = spawnInfo_.dressFlag;
  playerWork_->loadDress(dress, spawnInfo_.hasDress != 0);
}

bool Hero::isMaster() const { return isMasterCharaId(charaId_); }

bool Hero::usesDimmedLook(const Hero*) { return false; }


}  // namespace vask
