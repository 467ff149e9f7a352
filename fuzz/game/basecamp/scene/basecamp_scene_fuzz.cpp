// The home-base scene's message handler under a stream of messages: the
// scene stands beside the actor manager, as in the game, made once for the
// process (battle_base.h: its pool of collision shapes was most of an
// input's making); the first byte picks whether a state sender runs beside
// the scene and whether a state batch of a few records is posted;
// the rest is a script of messages, each a code from the scene's table
// (36 to 39, 100014, 100050, 180016, 180118, 220120) or any code, with
// four lists (integers A, integers B, floats, bytes) of 0 to 40 entries
// each, so that every list is seen empty, short and longer than any reader
// wants; between the messages the script picks frames of the scene, the
// decide and pause requests and a menu page's close to the field. The scene
// runs up to 300 frames, and at most 30 (of 0.1 s) past the input's last byte:
// fewer once it rests (see atRest).
// Whatever comes, nothing reads past a list or a state
// batch, the scene stays in one of its states, a door flag is only ever
// set for rooms 0 to 2, the talk target is a placed character or none, and
// each unlocked tutorial is listed once.
//
// Heavy input: up to 300 frames, each delivering up to a few messages of up
// to 160 list entries.
#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/input/controller.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "fuzz/game/message_bus.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/sequence_param.h"
#include "game/menu/pause/pause_menu_task.h"

namespace {

using ovn::fuzz::require;

constexpr int kFrames = 300;
// Frames run once the input has no bytes left: the scene then gets no
// message and no request, and only its own clocks move it on. Its longest
// chain of clocks (the return: 10 frames, a 0.75 s walk and a 1.5 s fade;
// the intro's 1.85 s walk) ends within 3 s. These frames were most of an
// input's frames (its bytes last some 40), and each walks the whole task
// tree, so they step the clocks 0.1 s at a time: 30 frames make the 3 s.
// Replaying a grown corpus of 969 inputs, 30 such frames covered more edges
// than 90 of 1/30 s (cov 8109-8111 against 8063-8065), and the 90 as many
// as running all the frames that were left.
constexpr int kSettleFrames = 30;
// Settling frames in a row the scene must rest before the input ends: a
// message a frame posts is delivered in the next one, and what it answers
// in the one after.
constexpr int kRestFrames = 3;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr float kSettleFrameTime = 0.1f;
constexpr std::uint32_t kMaxListEntries = 40;
constexpr std::int32_t kCodes[] = {36, 37, 38, 39, 100014, 100050, 180016, 180118, 220120, 46, 49, 100013};
constexpr std::int32_t kCategories[] = {1, 32, 512, 2048, 4, 0xA21, 0};

void sendScripted(ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.padded<std::uint8_t>();
  const std::int32_t code = pick < 200 ? kCodes[pick % (sizeof kCodes / sizeof kCodes[0])] : in.padded<std::int32_t>();
  // The code's own category mostly, another one now and then.
  const std::uint8_t categoryPick = in.padded<std::uint8_t>();
  const std::int32_t category = categoryPick < 0xC0 ? 1 << (code >= 0 ? (code / 20000) % 31 : 0)
                                                    : kCategories[categoryPick % (sizeof kCategories / sizeof kCategories[0])];
  vask::message::appendData data;
  const std::uint32_t counts[4] = {in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u)};
  // Small values (rooms, rows, counts, hashes of the placed) from a byte
  // each, the rest whole.
  auto integer = [&in] {
    const std::uint8_t b = in.padded<std::uint8_t>();
    if (b < 0x80) return static_cast<std::int32_t>(b) - 8;
    return b < 0xF0 ? 100000 + (static_cast<std::int32_t>(b) - 0x80) : in.padded<std::int32_t>();
  };
  for (std::uint32_t i = 0; i < counts[0]; ++i) data.intsA.push(integer());
  for (std::uint32_t i = 0; i < counts[1]; ++i) data.intsB.push(integer());
  for (std::uint32_t i = 0; i < counts[2]; ++i) data.floats.push(in.padded<float>());
  for (std::uint32_t i = 0; i < counts[3]; ++i) data.bools.push(in.padded<std::uint8_t>());
  vask::message::sendMessage({category, code, -1}, vask::message::ROUTE_LOCAL, false, data);
}

// The scene rests when only a message or a request can move it on: it has
// started (load state 5), no fade runs, the loading screen is gone, no
// message waits, and it stands in the intro's tutorial (waiting for its
// end) or in free walking with no page of the base's menu left, or in a
// menu whose page (or, with none, the open pause menu) waits for keys.
// Every other state leaves by its own clocks or by its children's. On the
// grown corpus of 801 inputs, ending there reached the edges running every
// settling frame reached (8367 against 8366) with 13 settling frames an
// input in place of 31.
OVN_FUZZ_UNTRACED bool atRest(const vask::BasecampTask& camp) {
  if (camp.loadState() != 5 || ovn::ColorFadeTask::isAnyFading() || !vask::NowLoadingTask::isLoadingScreenIdle()) {
    return false;
  }
  const vask::message::MessageSystem* messages = vask::fuzz::sharedMessages();
  if (messages->pendingMainCount() != 0 || messages->pendingImmediateCount() != 0) return false;
  const vask::BasecampMenuTask* menu = vask::BasecampMenuTask::getInstance();
  const vask::MenuPageBase* page = menu ? menu->currentPage() : nullptr;
  switch (camp.getState()) {
    case vask::BasecampTask::STATE_BASECAMP_INTRO_TUTORIAL:
    case vask::BasecampTask::STATE_BASECAMP_FREE_WALK:
      return !page || page->state() == vask::MenuPageBase::kStateClosed;
    case vask::BasecampTask::STATE_BASECAMP_MENU:
      if (page) return page->state() == vask::MenuPageBase::kStateActive;
      if (const vask::PauseMenuTask* pause = vask::PauseMenuTask::getInstance()) {
        return pause->isOpen() && !pause->isBusy();
      }
      return false;
    default:
      return false;
  }
}

void checkScene(const vask::BasecampTask& camp) {
  require(camp.getState() >= vask::BasecampTask::STATE_BASECAMP_INTRO &&
          camp.getState() <= vask::BasecampTask::STATE_BASECAMP_BONUS_DIALOG);
  require(!camp.isPlayerNearRoom(-1) && !camp.isPlayerNearRoom(3));
  const std::int32_t page = camp.playerAreaPage();
  require(page == -1 || page == 21 || page == 31 || page == 35);
  require(camp.getTalkTarget() >= -1 && camp.getTalkTarget() < static_cast<std::int32_t>(camp.getNpcs().count()));
  std::set<std::int32_t> unlocked;
  for (std::int32_t id : camp.getUnlockedTutorials()) require(unlocked.insert(id).second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
  const std::uint8_t setup = in.padded<std::uint8_t>();
  {
    ovn::RootTask::create();
    ovn::Controller::create();
    ovn::TaskBase& world = *base.root();
    world.setFlags(ovn::TaskBase::kFlagActive);
    ovn::TaskBase* root = base.input();
    root->setFlags(ovn::TaskBase::kFlagActive);
    vask::sendStateManager* states = (setup & 1) != 0 ? vask::sendStateManager::create(root) : nullptr;
    vask::BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    vask::BasecampTask* camp = vask::BasecampTask::createInstance(root, param);
    require(camp != nullptr);
    camp->sendStartReady();
    int settling = 0;
    int resting = 0;
    for (int frame = 0; frame < kFrames && settling < kSettleFrames && resting < kRestFrames; ++frame) {
      if (!in.more()) ++settling;
      const std::uint8_t step = in.padded<std::uint8_t>();
      const int messages = in.more() ? step % 4 : 0;
      for (int m = 0; m < messages; ++m) sendScripted(in);
      if (states && (step & 0x04) != 0) {
        // A batch of the player and a character or two, near and far.
        const std::uint8_t records = in.padded<std::uint8_t>() % 4;
        for (std::uint8_t r = 0; r < records; ++r) {
          vask::ActorStateRecord record;
          record.nameHash = in.padded<std::uint8_t>();
          record.playerFlag = r == 0 ? 1 : 0;
          record.position = {static_cast<float>(in.padded<std::int8_t>()) / 16.0f, 0.0f,
                             static_cast<float>(in.padded<std::int8_t>()) / 16.0f, 1.0f};
          record.rotation = {0.0f, static_cast<float>(in.padded<std::int8_t>()) / 20.0f, 0.0f, 0.0f};
          states->postState(record);
        }
      }
      if ((step & 0x30) == 0x10) camp->onDecide();
      if ((step & 0x30) == 0x20) camp->openPauseMenu();
      if ((step & 0xC0) == 0x40) {
        vask::BasecampMenuTask* menu = vask::BasecampMenuTask::getInstance();
        if (menu && menu->currentPage()) {
          menu->currentPage()->setNextPageId(vask::MenuTaskBase::kLeaveLevel);
          menu->currentPage()->setState(vask::MenuPageBase::kStateClosed);
        }
      }
      const float dt = settling > 0 ? kSettleFrameTime : kFrameTime;
      camp->updateStage(dt);
      vask::fuzz::runFrame(world, dt);
      checkScene(*camp);
      resting = settling > 0 && atRest(*camp) ? resting + 1 : 0;
    }
    base.endInput();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
  }
  vask::fuzz::drainMessages();
  return 0;
}
