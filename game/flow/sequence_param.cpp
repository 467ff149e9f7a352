/*
 * Turns scene parameters into running scenes. A push method hands the controller a sequence unit,
 * either one looked up by code or name or a temporary one that pairs the parameters with a creator
 * function. The creators set the game mode where their scene has one and build the scene's task,
 * through a flow service where the task is supplied from elsewhere. The prepare methods settle the
 * character and costume from the save record.
 */
#include "game/flow/sequence_param.h"

#include "engine/core/memory.h"
#include "game/flow/action_part_task.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/event_sequence.h"
#include "game/flow/flow_services.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/launch_sequence.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/sequence_unit.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/title_task.h"
#include "game/net/net_task.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

constexpr std::int32_t kSequenceParamMaleMaster = 301;
constexpr std::int32_t kSequenceParamFemaleMaster = 302;

// Builds a temporary unit carrying a copy of param and starts it.
template <class Param>
void pushUnit(GameSequenceController& controller, const char* name, const Param& param,
              typename ParamSequenceUnit<Param>::Creator creator) {
  // The unit is a local and is destroyed on return, so launchUnit must not keep the pointer; what
  // outlives this call has to be copied from the unit.
  ParamSequenceUnit<Param> unit(name, param, creator);
  controller.launchUnit(&unit);
}

void releaseActors() {
  // The service is optional: with none set, nothing is released.
  if (auto release = flowServices().releaseActors) release(false);
}

}  // namespace

// Paired with the operator delete below: blocks come from ovn::memory and must go back there, so
// changing one means changing both.
void* ISequenceParam::operator new(std::size_t size) { return ovn::memory::allocate(size, "ParamClass", 0); }
void ISequenceParam::operator delete(void* block) { ovn::memory::release(block); }

std::int32_t originOfKind(std::int32_t kind) {
  switch (kind) {
    case kSequenceStageSelect: return 1;
    case kSequenceMainMenu: return 2;
    case kSequenceBasecamp: return 3;
    // Every other kind shares origin 0, so 0 does not tell them apart.
    default: return 0;
  }
}

// ---- push ----

void CodeSequenceParam::push(GameSequenceController& controller) {
  // An unknown code starts nothing, unlike an unknown name in UnitSequenceParam::push, which falls
  // back to another unit.
  if (ovn::SequenceUnit* unit = controller.findUnitByCode(code)) controller.launchUnit(unit);
}

void MainMenuSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "Main Menu", *this, &createMainMenuScene);
}

void StageSelectSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "Stage Select", *this, &createStageSelectScene);
}

void ActionPartSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "SEQUENCE_TYPE_ACTION_PART_DIRECT_STAGEID", *this, &createActionPartScene);
}

void NetworkActionPartSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "SEQUENCE_TYPE_NETWORK_ACTION_PART_DIRECT_STAGEID", *this, &createNetworkActionPartScene);
}

void BasecampSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "SEQUENCE_TYPE_BASECAMP_TASK_DIRECT_STAGEID", *this, &createBasecampScene);
}

void EventSequenceParam::push(GameSequenceController& controller) {
  pushUnit(controller, "SEQUENCE_TYPE_EVENT_SEQUENCE_DIRECT_STAGEID", *this, &createEventScene);
}

void UnitSequenceParam::push(GameSequenceController& controller) {
  ovn::SequenceUnit* unit = controller.holder() ? controller.holder()->findByName(unitName.c_str()) : nullptr;
  // Without a holder, or with no unit of that name, unit 0 is launched instead.
  controller.launchUnit(unit ? unit : controller.findUnit(0));
}

// ---- prepare ----

void StageSequenceParam::prepare(UserSlotData& record) {
  // A character fixed beforehand keeps its costume too; the record is not read.
  if (characterFixed) return;
  characterKind = record.selectedHeroId();
  // Depends on characterKind set just above, since the costume is looked up for that hero; online
  // play has its own costume per hero.
  costume = NetTask::isOnlineActive() ? record.heroOnlineCostume(characterKind) : record.heroCostume(characterKind);
}

void BasecampSequenceParam::prepare(UserSlotData& record) {
  // Replaces whatever character was set, fixed or not: gender 0 gives 301, any other value 302,
  // with costume 0 in both cases.
  characterFixed = true;
  costume = 0;
  characterKind = record.masterGender() == 0 ? kSequenceParamMaleMaster : kSequenceParamFemaleMaster;
}

// ---- Creators ----

ovn::SequenceTask* createLaunchScene(ovn::SequenceController* parent) { return LaunchSequence::createInstance(parent); }

ovn::SequenceTask* createTitleScene(ovn::SequenceController* parent) {
  // Set before the task is made, so code that runs during its construction already sees the new
  // mode; the other creators that set a mode keep this order.
  setGameMode(kGameModeTitle);
  return TitleTask::createInstance(parent);
}

ovn::SequenceTask* createMultiPlayScene(ovn::SequenceController* parent) {
  // Sets no game mode itself, and returns null when the service is not set.
  auto create = flowServices().createNetworkRoom;
  return create ? create(parent) : nullptr;
}

ovn::SequenceTask* createMainMenuScene(ovn::SequenceController* parent, const MainMenuSequenceParam& param) {
  // Actors go before the mode changes and the menu is built; of the creators here, only this one
  // and the stage select's release them.
  releaseActors();
  setGameMode(kGameModeMainMenu);
  const std::int32_t page = param.page == -1 ? 1 : param.page;
  // The argument counts for page 9 alone: page -1 with argument 7 opens page 1 with argument 0.
  const std::int32_t argument = page == 9 ? param.argument : 0;
  return MainMenuSequence::createInstance(parent, page, argument, param.extra);
}

ovn::SequenceTask* createStageSelectScene(ovn::SequenceController* parent, const StageSelectSequenceParam& param) {
  releaseActors();
  setGameMode(kGameModeStageSelect);
  return StageSelectTask::createInstance(parent, param);
}

ovn::SequenceTask* createActionPartScene(ovn::SequenceController* parent, const ActionPartSequenceParam& param) {
  setGameMode(kGameModeBattle);
  return ActionPartTask::createInstance(parent, param);
}

ovn::SequenceTask* createNetworkActionPartScene(ovn::SequenceController* parent,
                                                const NetworkActionPartSequenceParam& param) {
  setGameMode(kGameModeBattle);
  return NetworkActionPartTask::createInstance(parent, param);
}

ovn::SequenceTask* createBasecampScene(ovn::SequenceController* parent, const BasecampSequenceParam& param) {
  setGameMode(kGameModeBasecamp);
  // The mode has already changed by now, so it stays at basecamp even when the service is not set
  // and null is returned.
  auto create = flowServices().createBasecamp;
  return create ? create(parent, param) : nullptr;
}

ovn::SequenceTask* createEventScene(ovn::SequenceController* parent, const EventSequenceParam& param) {
  setGameMode(kGameModeEvent);
  return EventSequence::createInstance(parent, param);
}

}  // namespace vask
