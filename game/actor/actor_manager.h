#pragma once
// ActorManager: the one owner of every actor. A task singleton that lives
// for the whole run under the game task; the stage sequences clear and reset
// it between scenes. It keeps, for each of the nine actor categories, a list
// of strong references (the only strong references to actors: everything
// else holds the actor's self handle, a weak one), gives new actors their
// place in the task tree under its six containers, creates heroes and cache
// actors under its naming rules, removes actors, and answers lookups by
// category, index, name id and serial. Its companions are children: the
// hit-and-footstep effect task, the hit helper, the actor state sender and
// the six containers.
//
// Every actor registers itself from the ActorBase constructor and removes
// itself from the destructor, so the manager must exist before the first
// actor is built (an actor built without it has no self handle).
//
// Heroes are characters, which sit above the actor framework: the
// characters' library installs the hero class (setHeroClass) at start-up;
// without it no hero is created.
//
// Messages (actor_manager_messages.cpp): the subscription (mask 0x627)
// turns the game's requests into actor operations, the responder (category
// 512) answers the defeat watch's requests, and the load requests go to the
// actor loader. World services (actor_manager_services.cpp): the end of
// battle, hit points and healing, markers, the decoy's placement and the
// queries over the lists; they walk a copy of a list, holding each entry,
// so that a release during the walk cannot shift entries under them.
//
// Message 180008 plays no 3D event for the special attack. The special-skill
// control (special_skill_control.h) is
// made with the manager and goes with it. The game task
// creates the manager under itself at the end of the boot
// (createActorSystemTasks).
//
// Threads: the task tree's thread; collisionParallelUpdate runs in the
// frame's parallel phase, and the containers' children draw on the
// distribution threads. The lists change only on the task tree's thread;
// the reference counts of the handles are atomic.

#include <cstdint>
#include <vector>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/id_index.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "game/actor/actor_loader.h"
#include "game/actor/defeat_watch.h"
#include "game/actor/send_state_manager.h"
#include "game/actor/spawn_description.h"
#include "game/save/hero_summary.h"

namespace vask {

class ActorBase;
class ActorCacheModel;
class Actor_Decoy;
class UserSlotData;
struct EffectRequest;
struct HitInfo;

class ActorManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryCount = 9;
  static constexpr std::int32_t kContainerCount = 7;
  // Container 0 holds the player, the home-base NPCs, the decoy and heroes
  // created by default; 1 to 3 heroes created with that index; 4 mobs; 5
  // the cache actors; 6 the shots and their launchers.
  static constexpr std::int32_t kMobContainer = 4;
  static constexpr std::int32_t kCacheContainer = 5;
  static constexpr std::int32_t kShotContainer = 6;
  static constexpr std::uint32_t kReservedEntries = 512;

  // Hero flags the manager reads (the others are the hero's own).
  static constexpr std::uint32_t kHeroAlternateForm = 0x1;
  static constexpr std::uint32_t kHeroSupport = 0x400;
  static constexpr std::uint32_t kHeroKeepCostume = 0x4000;
  // The player's hero and a support hero are created with these.
  static constexpr std::uint32_t kHeroPlayerFlags = 0x203;
  static constexpr std::uint32_t kHeroSupportFlags = 0x401;

  // Counters of the character settings.
  static constexpr std::int32_t kCharaCounterCount = 3;
  static constexpr std::int32_t kCharaCounterFull = 999;

  // The hero class as the manager uses it (installed by the characters).
  struct HeroClass {
    // A new hero (tag "Hero") under parent, or null.
    ActorBase* (*create)(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t heroFlags,
                         std::int32_t charaId, const SpawnDescription& setup);
    // Slot 0 or 1 of hero's support holder; null when it has no holder.
    const ovn::WeakHandle* (*supportCharacter)(ActorBase* hero, std::int32_t slot);
    // Hero's support holder takes support in slot 0 or 1; false (nothing
    // taken) when hero has no holder.
    bool (*setSupportCharacter)(ActorBase* hero, std::int32_t slot, const ActorBase* support);
  };
  // Installs (null removes) the hero class; start-up and shutdown only.
  static void setHeroClass(const HeroClass* heroClass);

  // Creates the single instance under parent (tag "ActorManager") when none
  // exists and a parent is given; returns the instance (null without one).
  static ActorManager* createInstance(ovn::TaskBase* parent);
  static ActorManager* getInstance();
  // Counts every change of the category lists of any manager (a
  // registration, a removal, a manager made or destroyed): an index built
  // over the lists stays current while the count does.
  static std::uint64_t listChanges() { return listChanges_; }
  // The level of one of a hero's skills: the grade of its character's row
  // of the skill in the hero database; 0 without a hero, a skill of its
  // character or the database.
  std::uint8_t skillLevel(const ActorBase* hero, std::int32_t skillId) const;

  // The next actor serial: 1 after -1 (0 is skipped), else the previous
  // value + 1. Counts with or without a manager; resetForStage restarts it.
  static std::uint32_t nextSerial();
  // "HERO", "ENEMY", "BULLET", "DECOY", "GADGET", "MOB", "NPC", "CACHE" for
  // 1 to 8; "NONE" for anything else.
  static const char* getCategoryName(std::int32_t category);

  // Releases every actor it holds (cache actors included) and removes its
  // parallel update; the tree then destroys the containers with what is
  // left in them.
  ~ActorManager() override;

  // ---- Registration --------------------------------------------------------------
  // Called by the ActorBase constructor: names the actor, makes the
  // manager's strong reference with the actor's self handle and appends it
  // to the list of the actor's category. An actor whose category is outside
  // 0 to 8 is not held (and has no self handle).
  void registerActor(ActorBase* actor, const char* name);
  // Called by ActorBase::setName for a held actor: the lookups of its
  // category by name id go stale.
  void actorRenamed(const ActorBase& actor);
  // Drops the manager's reference of actor: its onHandleReleased runs (the
  // default kills the task, which the tree deletes later) and every self
  // handle of it reads dead at once. The later entries keep their order. A
  // null actor or one the manager does not hold is ignored.
  void removeActor(ActorBase* actor);
  // Removes every actor of categories 0 to 7, and of 8 (the cache actors)
  // when includeCache is true, each list from the front.
  void releaseAll(bool includeCache);

  // ---- The numbered lists (bits 0 to kBitListCount - 1) ------------------------------
  // Lists other code keeps actors in beside their category lists. They hold
  // weak handles: an actor that goes leaves them by itself. A null actor,
  // one without a self handle, or a bit outside the lists changes nothing;
  // an actor enters a list once.
  static constexpr std::int32_t kBitListCount = 3;
  void enterList(const ActorBase* actor, std::int32_t bit);
  void leaveList(const ActorBase* actor, std::int32_t bit);
  bool isInList(const ActorBase* actor, std::int32_t bit) const;
  // The live actors of the list; 0 for a bit outside the lists.
  std::int32_t getListCount(std::int32_t bit) const;
  // The stage's boss (the actor named "st027_BB1_002") has appeared; the
  // mark stands until the next stage (resetForStage).
  void notifyStageBoss() { stageBossAppeared_ = true; }
  bool hasStageBossAppeared() const { return stageBossAppeared_; }

  // ---- Lookups (categories 1 to 8; null or -1 for any other) ----------------------
  std::int32_t getActorCount(std::int32_t category) const;
  // Sum of categories 1 to 8.
  std::int32_t getTotalActorCount() const;
  // Null out of range, and for a suspended actor unless allowSuspended.
  ActorBase* getActor(std::int32_t category, std::int32_t index, bool allowSuspended) const;
  // out := a copy of the actor's self handle; empty out of range.
  void getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const;
  // The searches return the first match in list order. By name id and by
  // serial they read an index of the list when it is current (it goes
  // stale at a removal or a rename and is built again at the manager's
  // next step, on the task tree's thread); else they scan.
  ActorBase* findHeroByNameHash(std::uint32_t nameHash) const;
  ActorBase* findActorByNameHash(std::int32_t category, std::uint32_t nameHash) const;
  ActorBase* findActorBySerial(std::int32_t category, std::uint32_t serial) const;
  // Heroes first, then enemies; skipSuspended passes suspended ones over.
  ActorBase* findHeroOrEnemyByNameHash(std::uint32_t nameHash, bool skipSuspended) const;
  // A hero with the name id and the player flag (0x1000000).
  ActorBase* findPlayerHeroByNameHash(std::uint32_t nameHash, bool skipSuspended) const;
  // The game task's player; null without one, or when it is suspended and
  // skipSuspended is true.
  ActorBase* getPlayerActor(bool skipSuspended) const;
  // A hero of the hero class (classBits 0x1) with charaId whose isBoss is
  // true.
  bool hasBossHero(std::int32_t charaId) const;
  // The first hero, not suspended, of a master character id (301, 302).
  ActorBase* findMasterHero() const;

  // Cursors over heroes and enemies (the shot code walks them): begin sets
  // the cursor past the last fighter and answers whether there is one;
  // each next yields the previous one (enemies from the last, then heroes)
  // and answers false once none is left.
  bool beginFighterCursor();
  bool nextFighter(ActorBase*& out);
  bool beginHeroCursor();
  bool nextHero(ActorBase*& out);

  // Group calls on every actor of category, in list order.
  void broadcastHook36(std::int32_t category);
  void broadcastHook37(std::int32_t category, bool flag);
  void broadcastHook38(std::int32_t category);
  // Clears flag 0x4000 of every actor of category (1 to 8) that is not
  // suspended.
  void clearFlag4000(std::int32_t category);

  // ---- Spawning --------------------------------------------------------------------
  // A hero of charaId under container containerIndex (0 to 3), or null (no
  // hero class, a bad container, or the hero class made none). Costume: 0
  // becomes the character settings' costume unless heroFlags has 0x4000;
  // one that is not the character's (or still 0) becomes its default.
  // Character 16 with a default costume gets hero flag 0x1. Name:
  // "%s_SUP_%d" for a support hero (0x400) with the hero counter, else
  // "%s_N%d" with the member number (a negative one taken from the online
  // session) when it is 0 or more, else "%s_%d" with the counter; %s is the
  // character's internal name. The hero gets its costume after
  // construction.
  ActorBase* createHero(std::int32_t charaId, std::int32_t containerIndex, std::int32_t value, std::uint32_t heroFlags,
                        std::int32_t costume, std::int32_t memberNumber, const SpawnDescription& setup);
  // createHero with member number -1 and a zeroed set-up record.
  ActorBase* createHeroWithoutSetup(std::int32_t charaId, std::int32_t containerIndex, std::int32_t value,
                                    std::uint32_t heroFlags, std::int32_t costume);
  // A cache actor named name (tag "AS") under the cache container; the
  // caller keeps a copy of its self handle.
  ActorCacheModel* createCacheActor(const char* name);
  // A mob (Actor_Mob) under the mob container; out gets a copy of its self
  // handle (emptied when none was made). createMob: the model file names
  // the setup file, costume 0, no enemy variant. createMobForChara: the
  // character's costume (0 its default) and enemy variant, no model file;
  // character 16 gets model flag 0x1.
  void createMob(ovn::WeakHandle& out, const char* name, const char* modelFile, const char* motionCommandFile,
                 std::int32_t charaId, std::uint32_t modelFlags);
  void createMobForChara(ovn::WeakHandle& out, const char* name, std::int32_t charaId, std::int32_t costume,
                         std::uint32_t modelFlags, const char* motionCommandFile, std::int32_t enemyVariant);
  // A home-base character of charaId under container 0, team 0, named
  // "BC_NPC_" with its internal name: the pad-driven master (ActorMaster)
  // with padMaster, else an ActorNpc whose partner flag is value. Costume
  // as createHero's. Null for chara id -1.
  ActorBase* createNpc(std::int32_t charaId, std::int32_t costume, bool padMaster, std::int32_t value);
  // The player hero's decoy (Actor_Decoy) under container 0, named
  // "DECOY" and owned by hero (a weak copy of its self handle).
  Actor_Decoy* createDecoy(const ActorBase* hero);
  // Every decoy whose owner is gone or is actor is released (the others
  // keep their order).
  void removeDecoysOf(const ActorBase* actor);
  // Replaces the player's character: the old one goes (removePlayerActor);
  // for a chara id other than -1 a hero (flags 0x203, container 0) with
  // its decoy (createDecoy) is made the game task's player and its hook212
  // gets flag; masters (301, 302)
  // without forceHero take the pad-driven master form (createNpc). Returns
  // the player's name id, 0 when none was made.
  std::uint32_t spawnPlayerActor(std::int32_t charaId, std::int32_t costume, std::int32_t value,
                                 const SpawnDescription& setup, bool flag, bool forceHero);
  // The player's character goes; for a chara id other than -1 the
  // pad-driven master of charaId becomes the player.
  std::uint32_t spawnPlayerAsMaster(std::int32_t charaId, std::int32_t costume);
  // Removes the player's support heroes and decoys, then the player, and clears the
  // game task's player; nothing without a player.
  void removePlayerActor();
  // The live heroes in the player's support holder (when the player is a
  // hero with one) are removed.
  void removeSupportHeroes();
  // A support hero of the player's hero (flags 0x401, container 0, costume
  // 0), which the player's support holder takes in slot (0 or 1); null,
  // and nothing made, without a player hero with a holder, for chara id -1
  // or another slot.
  ActorBase* spawnSupportHero(std::int32_t slot, std::int32_t charaId, const SpawnDescription& setup);

  // ---- Containers ------------------------------------------------------------------
  // Each switches a container's active flag and enabled byte together; a
  // disabled container's actors do not run.
  void setCacheContainerEnabled(bool enabled);
  void enableContainers();
  void disableContainers();
  // One container on (0 to kContainerCount - 1; others are ignored).
  void enableContainer(std::int32_t index);
  // Containers 0 to kMobContainer off and on again (the cache and shot
  // containers untouched): what a tool that adds a character of its own
  // does while the character sets up.
  void suspendContainers();
  void resumeContainers();
  ovn::TaskBase* container(std::int32_t index) const;
  // The parent of every shot and shot launcher.
  ovn::TaskBase* shotContainer() const { return containers_[kShotContainer]; }

  // ---- Character settings (from the user data) -------------------------------------
  // The hero summary of the user data (buildHeroSummary): one record per
  // playable character with its bond level and the costume it wears; the
  // list is emptied first. The battle scene loads it whenever it applies
  // the save's record.
  void loadCharaSettings(const UserSlotData& userData);
  // The record's setting (its bond level); 0 without a record.
  std::int32_t getCharaSetting(std::int32_t charaId) const;
  // The record's costume; 0 without a record.
  std::int32_t getCharaCostume(std::int32_t charaId) const;
  // Counter index has reached 999 (false outside the counters).
  bool isCharaCounterFull(std::int32_t index) const;

  // ---- The state batch --------------------------------------------------------------
  // Hands record to the actor state sender (nothing without one).
  void postState(const ActorStateRecord& record);
  // The readers of an announced batch (see sendStateManager): false for a
  // buffer other than 0 and 1, an index at or past the buffer's count, an
  // absent name id, or without the sender.
  bool getStateRecord(std::int32_t buffer, std::int32_t index, ActorStateRecord& out) const;
  bool findStateRecord(std::int32_t buffer, std::uint32_t nameHash, ActorStateRecord& out) const;

  // ---- Mobs of one name (an event's enemy team) -----------------------------------
  // Every mob (category 6) whose name id is nameHash, suspended ones too:
  // teamChangeState enters state with force; teamFloatDamage fills each
  // one's float-damage request (state 47: blown from point, upward speed,
  // gravity, motion speed) and enters it. A mob without that state is
  // passed over.
  void teamChangeState(std::uint32_t nameHash, std::uint32_t state);
  void teamFloatDamage(std::uint32_t nameHash, const ovn::math::Vector4& point, float speed, std::int32_t gravity,
                       std::int32_t motionSpeed);

  // ---- Scenes ------------------------------------------------------------------------
  // End of a scene: every actor but the cache actors goes, the hit helper's
  // points and the small effects are dropped, the hint is off, the draw
  // switch on, the character settings empty and value 20007 0.
  void clearForSceneEnd();
  // Start of a stage: the state sender's records, the end-of-battle switch,
  // the hold masks, the hint, the input lock, the pause byte and the cut-in
  // flag and the stage boss mark are cleared, and the hero name counter and
  // the actor serial counter restart (the next of each is 1).
  void resetForStage();

  // ---- Per frame -----------------------------------------------------------------------
  // Sets the freeze step to 0 and reports ready.
  bool query() override;
  // The current decoy, then the hint timer and the input-lock timer.
  void execute(float dt) override;
  // Every held actor whose task is active, not paused, not suspended and
  // without flag 1 animates, list by list in category order. The collision
  // parallel task calls it once per frame while the manager exists.
  void collisionParallelUpdate(float dt);

  // ---- Messages (actor_manager_messages.cpp) -------------------------------------------
  static constexpr std::int32_t kSubscriptionMask = 0x627;
  static constexpr std::int32_t kResponderCategory = 0x200;
  static constexpr std::int32_t kRequestAllDefeated = 180040;
  static constexpr std::int32_t kAnswerAllDefeated = 180041;
  static constexpr std::int32_t kRequestCount = 180042;
  static constexpr std::int32_t kAnswerCount = 180043;
  static constexpr std::int32_t kRequestActor = 180044;
  static constexpr std::int32_t kAnswerActor = 180045;
  // Tables A and B hold at most this many entries; a watch of all listed
  // heroes at most kMaxListedNames names (a longer list is cut).
  static constexpr std::uint32_t kTableCapacity = 64;
  static constexpr std::uint32_t kMaxListedNames = 64;

  // The subscription's handler: every code it knows, whatever its category.
  void onMessage(const message::messageData& message);
  // A defeat reported by an enemy's or hero's onDeath: a qualifying one
  // (defeatFlags bit 0x2, a major actor of another team than the player's,
  // a named unit or a hero) goes to the defeat watch, and the watches it
  // satisfies are answered.
  void onActorDefeated(ActorBase* actor, std::uint32_t defeatFlags);
  // The defeat watch's settled callback: an all-listed watch answers 180041
  // with 2 (expired).
  void onWatchExpired(std::int32_t kind, const ovn::SimpleVector<std::uint32_t>& names);
  // Table A's state and table B's value of id; -1 when absent.
  std::int32_t getTagState(std::int32_t id) const;
  std::int32_t getTagValue(std::int32_t id) const;
  MessageAnswer& responder() { return responder_; }
  DefeatWatch& defeatWatch() { return defeatWatch_; }
  ActorLoader* loader() const { return loader_; }
  // The stage's placements for the loader (see ActorLoader::setTables).
  void setPlacementTables(const ActorLoader::Placement* placements, std::uint32_t count, const char* const* names,
                          std::uint32_t nameCount);
  // While 0 the load requests load nothing.
  std::uint8_t getLoadHold() const { return loadHold_; }
  void setLoadHold(std::uint8_t hold) { loadHold_ = hold; }
  // post-execute: the physics step's held post-step callbacks (the move
  // collisions' ground steps, which land their owners or let them fall),
  // then the loader's step. The step ran in the parallel phase that has
  // just ended (CollisionTask), so they run here, on the tree's thread,
  // before any actor's post-execute; while paused, the callbacks only.
  void postExecute(float dt) override;
  void postExecutePaused(float dt) override;

  // ---- World services (actor_manager_services.cpp) ---------------------------------------
  // The end of battle: begin (message 100001) blocks the player's input and
  // starts the freeze steps; step runs them each frame (eventHide on every
  // enemy, hero and mob, then, once the heroes have settled, the shots hold
  // and 100002, 100003 go out); release (100005) lets everything go again
  // and posts 100006. The begin holds the event enemies' hold state
  // (EventEnemy::changeHold) and the release lets it go.
  void beginBattleEnd();
  void stepBattleEnd();
  void releaseBattleEnd();
  void finishBattleEnd();
  void setBattleEndHold(bool flag);
  // False while some held, live hero of category that is not suspended, is
  // active or hidden, has hook42 true and hook43 false.
  bool areHeroesSettled(std::int32_t category);

  // Hit points of the first actor of category with nameHash := ratio of its
  // maximum, never below 1 (no death); a rise plays the cure effect.
  void setHitPointRatio(std::uint32_t nameHash, std::int32_t category, float ratio);
  // Heals the enemies and heroes of team in area (flags: 1 named units only,
  // 2 add ratio x maximum, 4 top up to ratio x maximum) except excluded,
  // within maximumDistance of centre when it is positive.
  void healTeamInArea(std::uint32_t flags, const ActorBase* excluded, std::int32_t team, std::int32_t areaId,
                      const ovn::math::Vector4& centre, float ratio, float maximumDistance);
  // healTeamInArea(5, player, the player's team, area, -, ratio, 0).
  void healPlayerTeamInArea(std::int32_t areaId, float ratio);
  // The cure effect request the healing plays.
  static EffectRequest cureEffectRequest();

  // Markers: status effects the manager puts on heroes (kinds 0, 1, 2).
  struct MarkerRecord {
    std::int32_t nameHash = 0;
    std::uint64_t count = 0;
    std::int32_t ids[8] = {};
  };
  void addMarker(std::uint32_t nameHash, std::int32_t kind);
  void removeMarker(std::uint32_t nameHash, std::int32_t kind);
  void applyPendingMarker(ActorBase* hero);
  // Table C's record of nameHash; an empty one when absent.
  const MarkerRecord& getMarkers(std::uint32_t nameHash) const;
  bool hasMarker(std::uint32_t nameHash, std::int32_t id) const;
  std::uint32_t getPendingMarkerCount() const { return pendingMarkers_.count(); }
  // Markers for heroes not there yet wait up to this many; further ones
  // are dropped with one notice.
  static constexpr std::uint32_t kMaxPendingMarkers = 64;

  // Shots: every shot whose owner or target is actor vanishes (null: every
  // shot).
  void removeBulletsOf(ActorBase* actor);

  // The decoy: placed in front of owner, or at the first of the right-angle
  // directions not blocked within 1 m; null owner: shown where it is.
  bool isDecoyActive() const;
  void placeDecoy(bool appear, const ActorBase* owner, float lifetime);

  // 1 for an actor without the player flag; else the active, unsuspended,
  // living heroes and enemies of other teams in its area; 0 for null.
  std::int32_t countHostilesInArea(const ActorBase* actor);
  // The candidates of the nearest-opponent searches are alive, present, not
  // suspended, not support heroes and not on the hidden controller (15).
  // The nearest hero (then enemy with includeEnemies) of another team than
  // team in actor's area (3D distance; the first of equals wins); null when
  // actor's area mask is 0.
  ActorBase* findNearestOpponent(const ActorBase* actor, bool includeEnemies, std::int32_t team);
  // The nearest hero not of team in the area; a positive limit drops those
  // whose squared distance exceeds it.
  ActorBase* findNearestHeroInArea(std::int32_t areaId, const ovn::math::Vector4& position, std::int32_t team,
                                   float limit);
  // The same of any team.
  ActorBase* findNearestHeroInAreaAny(std::int32_t areaId, const ovn::math::Vector4& position);
  // For the hero of nameHash: 0 when missing or area -1, 1 without the
  // player flag, else the living active heroes and enemies not of team in
  // the area sharing a bit of its area mask.
  std::int32_t countHostilesNear(std::uint32_t nameHash, std::int32_t areaId, std::int32_t team);
  // False when the player is of another team, or when another hero of the
  // actor's team carries the player flag while the actor is in play.
  bool isOnlyPlayerCharacterOfTeam(const ActorBase* actor);
  // A present, living hero of actor's team (hook185, or actor itself) whose
  // hook180(value) is true.
  bool hasTeamHeroAccepting(ActorBase* actor, std::int32_t value);
  // True for any actor but an enemy; for an enemy, a hero in play closer
  // than 100 m.
  bool isHeroWithin100m(const ActorBase* actor);
  // The player, or a support or hidden-controller hero, is hidden.
  bool isPlayerTeamHidden();
  bool hasActiveHook76(std::int32_t category);
  // A hero of category with flag bit bit, counting the flag words from
  // flags on, 32 bits each (flags, flags2 ... flags6); false past them.
  bool hasActorWithFlagBit(std::int32_t category, std::int32_t bit) const;
  // A living present master hero (not support, not hidden) in the area.
  bool hasMasterInArea(std::int32_t areaId);
  // A hero closer than 1 m horizontally.
  bool isHeroNear(const ovn::math::Vector4& position) const;
  // 0x10 a boss; 4 on other's side (the player's without other), else 8;
  // 2 more for an enemy with flags5 bit 0x8.
  void computeHitFlags(std::uint32_t& out, const ActorBase* actor, const ActorBase* other) const;
  // Kills every major actor of the category (player characters spared)
  // whose live owner has actor's serial.
  void killOwnedActors(const ActorBase* actor, std::int32_t category);
  // Hands a hit (a shot's request, already in the struck actor's form) to
  // its target's onDamage, unless the target is in action mode 1 or 14 or
  // its hook76 refuses hits. Null target: nothing.
  void deliverHitRequest(const HitInfo& hit) const;
  // The first decoy when not suspended and active, else null.
  ActorBase* getActiveDecoy() const;
  // The active current decoy's position (in the area when checkArea).
  bool getDecoyPosition(ovn::math::Vector4& out, bool checkArea, std::int32_t areaId, std::uint32_t areaMask) const;
  // Bit 0 of argument shows the hint for 3 s; the hero code reads it.
  void showHint(std::uint32_t argument);
  bool isHintShown() const { return hintByte_ != 0; }
  void clearHint() { setHint(0, 0.0f); }
  // The cut-in flag off; hook215(false) then show on every enemy, hero
  // and mob (the special-skill control's start).
  void resetSkillTargets();
  // Before an enemy spawn: every hero in play that is not a master, a
  // support hero or on the hidden controller loses its shots and, unless
  // defeated, goes back to idle with its motion commands stopped.
  void resetHeroesForEnemySpawn();
  // Offline always; online the battle scene's answer (false without one).
  bool isAreaOpen(std::int32_t areaId) const;
  // 180053 (category 512, routed by host) with the three values and the
  // vector.
  void sendAreaNotice(std::int32_t a, std::int32_t b, std::int32_t c, const ovn::math::Vector4& v);
  // The first state record of the announced buffer whose player flag (pad
  // flag) is set; false without one or without the sender.
  bool findPlayerState(ActorStateRecord& out, std::int32_t buffer) const;
  bool findPadControlledState(ActorStateRecord& out, std::int32_t buffer) const;
  // Every mob of nameHash enters state 50 (51), forced.
  void setMobState50(std::uint32_t nameHash);
  void setMobState51(std::uint32_t nameHash);

  // ---- Switches and values read by actors ----------------------------------------------
  // While 0, no actor draws; 1 at construction.
  std::uint8_t getDrawSwitch() const { return drawSwitch_; }
  void setDrawSwitch(std::uint8_t on) { drawSwitch_ = on; }
  // The battle's effects are hidden while no actor draws.
  bool effectsHidden() const { return drawSwitch_ == 0; }
  // On once the end of battle began: the scene's freeze no longer stops
  // actors. 0 at construction.
  std::uint8_t getEndOfBattleSwitch() const { return endOfBattleSwitch_; }
  void setEndOfBattleSwitch(std::uint8_t on) { endOfBattleSwitch_ = on; }
  // The event mode (messages 100001 to 100005): the switch of the instance;
  // false without one.
  static bool inEventMode() {
    const ActorManager* manager = getInstance();
    return manager && manager->getEndOfBattleSwitch() != 0;
  }
  std::int32_t getFreezeStep() const { return freezeStep_; }
  void setFreezeStep(std::int32_t step) { freezeStep_ = step; }
  // The heroes' area-jump tuning: 18 values, the eleventh a count
  // (getAreaJumpCount); 0 outside the block.
  static constexpr std::int32_t kAreaJumpTuningCount = 18;
  float getAreaJumpTuning(std::int32_t index) const {
    return index >= 0 && index < kAreaJumpTuningCount ? areaJumpTuning_[index] : 0.0f;
  }
  std::int32_t getAreaJumpCount() const { return static_cast<std::int32_t>(areaJumpTuning_[10]); }
  void resetAreaJumpTuning();
  // The first decoy not suspended, as of this frame's execute; null none.
  ActorBase* getCurrentDecoy() const { return currentDecoy_; }
  // The hint byte stays up for seconds (counted down by execute).
  void setHint(std::uint8_t hint, float seconds) {
    hintByte_ = hint;
    hintTimer_ = seconds;
  }
  std::uint8_t getHintByte() const { return hintByte_; }
  float getHintTimer() const { return hintTimer_; }
  // Seconds the input stays locked (counted down by execute).
  void setInputLockTimer(float seconds) { inputLockTimer_ = seconds; }
  float getInputLockTimer() const { return inputLockTimer_; }
  // While on, the pad controller gives no stick and no commands (the look
  // stick still reads). Off at construction.
  void setPlayerInputBlocked(bool on) { playerInputBlocked_ = on; }
  bool isPlayerInputBlocked() const { return playerInputBlocked_; }
  // Bit 0 of the hold mask is set during the end-of-battle freeze.
  std::uint32_t getHoldMask() const { return holdMask_; }
  void setHoldMask(std::uint32_t mask) { holdMask_ = mask; }
  std::uint32_t getBulletHoldMask() const { return bulletHoldMask_; }
  void setBulletHoldMask(std::uint32_t mask) { bulletHoldMask_ = mask; }
  // Sets or clears bit bit (0 to 31) of the bullet hold mask; then every
  // listed shot holds (its frozen bit, 0x40 of flags2) while the mask is not
  // 0, and lets go when it is.
  void setBulletHoldBit(bool on, std::int32_t bit);
  // Every listed hero other than actor, and every listed enemy, that is
  // active, not suspended and of actor's team stands (stopFlags bit 0x2)
  // with on, and moves again without it.
  void setAlliesFrozen(const ActorBase* actor, bool on);
  std::uint8_t getPauseByte() const { return pauseByte_; }
  void setPauseByte(std::uint8_t on) { pauseByte_ = on; }
  std::uint8_t getCutInFlag() const { return cutInFlag_; }
  void setCutInFlag(std::uint8_t on) { cutInFlag_ = on; }
  // While set, defeats do not start the dead camera.
  std::uint8_t getBlockingFlag() const { return blockingFlag_; }
  void setBlockingFlag(std::uint8_t on) { blockingFlag_ = on; }
  // The HP bars' display range: 2 near (50 units), anything else far.
  std::int32_t getHpBarDistanceMode() const { return hpBarDistanceMode_; }
  void setHpBarDistanceMode(std::int32_t mode) { hpBarDistanceMode_ = mode; }
  std::int32_t getValue20007() const { return value20007_; }
  void setValue20007(std::int32_t value) { value20007_ = value; }
  // The model actors' time scaling reads it; 0.87.
  float getTimeFactor() const { return timeFactor_; }
  // The face controls' eye-closing timing: seconds between two closings
  // (minimum, maximum), seconds the eyes stay closed, chance (0 to 1) of a
  // second closing at once.
  struct EyeCloseTiming {
    float minWait = 5.0f;
    float maxWait = 8.0f;
    float closedTime = 0.1f;
    float doubleChance = 0.3f;
  };
  const EyeCloseTiming& getEyeCloseTiming() const { return eyeCloseTiming_; }
  void setEyeCloseTiming(const EyeCloseTiming& timing) { eyeCloseTiming_ = timing; }

private:
  static inline std::uint64_t listChanges_ = 0;
  // The manager's strong reference of one actor (tag "SP_<category> <name>").
  struct StrongRecord {
    ovn::SharedRef ref;
  };
  // A list entry keeps the actor beside its record, so that searches read
  // the actors without going through the records.
  struct Held {
    ActorBase* actor;
    StrongRecord* record;
  };
  using List = ovn::SimpleVector<Held>;
  explicit ActorManager(ovn::TaskBase* parent);
  static void setContainerEnabled(ovn::TaskBase* container, bool enabled);
  static bool isLookupCategory(std::int32_t category) { return category >= 1 && category < kCategoryCount; }
  // Steps 2 and 3 of a removal: the reference dropped, the record gone.
  void releaseAt(List& list, std::uint32_t index);
  const HeroSummaryEntry* findCharaSetting(std::int32_t charaId) const;
  // The costume createHero ends with (see there).
  std::int32_t chooseCostume(std::int32_t charaId, std::int32_t costume, bool keepZero) const;

  struct TagEntry {
    std::int32_t id;
    std::int32_t value;
  };
  struct PendingMarker {
    std::uint32_t nameHash;
    std::int32_t kind;
  };
  // A copy of a list's actors, each held (its strong count raised) until
  // the walk ends; entries already released are left out.
  class HeldWalk;

  // Messages.
  void bindResponder();
  void onRequest(const message::messageData& request);
  bool acceptAnswer(std::uint32_t code, const message::messageData& request, const message::appendData& data);
  void buildAnswer(message::appendData& answer, std::uint32_t code, const message::appendData& data);
  void setTagState(std::int32_t id);
  void clearTagStates();
  void setTagValue(std::int32_t id, std::int32_t value);
  static void noteTableFull(const char* table, bool& given);
  void rollCall(const message::messageData& m);
  void startSpecialAttack(std::uint32_t nameHash);
  void pollPendingEvent();
  void appearHeroInArea(const message::messageData& m);
  void swapHeroes(const message::messageData& m);
  void checkArea(const message::messageData& m);
  // Services.
  void applyMarker(ActorBase* hero, std::int32_t kind);
  void unapplyMarker(ActorBase* hero, std::int32_t kind);
  void recordMarker(std::uint32_t nameHash, std::int32_t id);
  void forgetMarker(std::uint32_t nameHash, std::int32_t id);
  bool isDefeatWatchFrozen() const;

  List lists_[kCategoryCount];
  // Per category: the first position of each name id and serial in the
  // list (appended with every registration while current).
  struct LookupIndex {
    ovn::IdIndex names;
    ovn::IdIndex serials;
    bool stale = false;
  };
  LookupIndex lookups_[kCategoryCount];
  void appendLookup(std::int32_t category, std::uint32_t position);
  void rebuildLookup(std::int32_t category);
  ovn::TaskBase* containers_[kContainerCount] = {};
  std::int32_t freezeStep_ = 0;
  std::uint8_t drawSwitch_ = 1;
  std::uint8_t hintByte_ = 0;
  float hintTimer_ = 0.0f;
  float areaJumpTuning_[kAreaJumpTuningCount] = {};
  std::int32_t value20007_ = 0;
  std::uint8_t endOfBattleSwitch_ = 0;
  ovn::SimpleVector<HeroSummaryEntry> charaSettings_;
  std::int32_t charaCounters_[kCharaCounterCount] = {};
  ActorBase* currentDecoy_ = nullptr;
  float timeFactor_ = 0.87f;
  EyeCloseTiming eyeCloseTiming_;
  std::uint8_t blockingFlag_ = 0;
  std::uint8_t cutInFlag_ = 0;
  // The special attack's 3D event being prepared (its base name) and the
  // name id of its hero; 180009 goes out once the 3D event manager reports
  // it ready (execute).
  ovn::SimpleString pendingEventName_;
  std::uint32_t pendingEventActor_ = 0;
  std::uint32_t bulletHoldMask_ = 0;
  std::uint32_t holdMask_ = 0;
  float inputLockTimer_ = 0.0f;
  bool playerInputBlocked_ = false;
  std::uint8_t pauseByte_ = 0;
  std::vector<ovn::WeakHandle> bitLists_[kBitListCount];
  bool stageBossAppeared_ = false;
  std::int32_t cursor_ = -1;
  sendStateManager* stateSender_ = nullptr;
  std::uint8_t loadHold_ = 0;
  std::int32_t hpBarDistanceMode_ = 0;
  ovn::SimpleVector<TagEntry> tableA_;
  ovn::SimpleVector<TagEntry> tableB_;
  bool tableAFullNoticed_ = false;
  bool tableBFullNoticed_ = false;
  ovn::SimpleVector<MarkerRecord> tableC_;
  bool tableCFullNoticed_ = false;
  bool pendingFullNoticed_ = false;
  ovn::SimpleVector<PendingMarker> pendingMarkers_;
  DefeatWatch defeatWatch_;
  ActorLoader* loader_ = nullptr;
  MessageAnswer responder_{kResponderCategory};
  // Last: registered once everything it reaches exists.
  message::MessageSubscription subscription_{kSubscriptionMask,
                                             [this](const message::messageData& m) { onMessage(m); }};
};

}  // namespace vask
