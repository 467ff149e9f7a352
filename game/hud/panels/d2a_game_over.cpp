/*
 * Plays the game-over screen over a paused battle and reports its end. start() keeps the caller's
 * tag and rewinds the sequence, execute() then asks for the pause and marks the screen active, and
 * from there executePaused() moves the steps: in, loop, wait for the key or the time-out, out,
 * fade to black. The last step lifts the pause, then sends the answer with the tag and the
 * battle's end message. cancel() leaves an active sequence early without either message. query()
 * has to bind the loaded layout to state_ before the steps can play it.
 */
#include "game/hud/panels/d2a_game_over.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {

namespace {

// Set by the constructor and cleared by the destructor, so the panel exists at most once through
// createInstance().
D2AGameOver* gameOver = nullptr;

constexpr const char* kTextKey = "SYS_MES_info_game_over";
// Both objects receive the same text; if only one were set, shadow and lettering would differ.
constexpr const char* kTextObjects[2] = {"m_info_shadow_00_anim", "m_info_00_anim"};
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The UI layer the pause filter stands on.
constexpr std::int32_t kFilterUiLayer = 15;

// The values follow the order of play. kDone is an end state: execute() and executePaused() do
// nothing more in it.
enum Step : std::int32_t {
  kIdle = -1,
  kStart = 0,
  kIn = 1,
  kLoopReached = 2,
  kWaiting = 3,
  kOut = 4,
  kFade = 5,
  kDone = 6,
};

}  // namespace

D2AGameOver* D2AGameOver::createInstance(ovn::TaskBase* parent) {
  // The result of new is not kept because the constructor registers itself. Without a parent the
  // answer is the existing panel or null.
  if (!gameOver && parent) new ("D2AGameOver") D2AGameOver(parent);
  return gameOver;
}

D2AGameOver* D2AGameOver::getInstance() { return gameOver; }

D2AGameOver::D2AGameOver(ovn::TaskBase* parent) : D2ABaseTask(parent, "D2AGameOver", 0, 0) {
  gameOver = this;
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2AGameOver", ovn::memory::getHeap(0), nullptr, 1);
  if (d2anime_) {
    d2anime_->load(kLayoutFile);
    setD2aTreeLayer(d2anime_, kLayer);
    d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  }
}

D2AGameOver::~D2AGameOver() {
  if (gameOver == this) gameOver = nullptr;
  // state_ refers to the layout task, so it is emptied before that task is destroyed.
  state_ = D2aObjSimpleInLoopOut2();
  ovn::memory::destroyTagged(d2anime_);
}

bool D2AGameOver::query() {
  // Without a layout task there is nothing to wait for; answering false would hold up loading
  // forever.
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // Already bound: a further call must not replace state_, which would throw away its progress.
  if (state_.task() == d2anime_) return true;
  d2anime_->applyCurrentFrame();
  // The children have come with the load: they draw on the screen's layer
  // too.
  setD2aTreeLayer(d2anime_, kLayer);
  state_ = D2aObjSimpleInLoopOut2(d2anime_);
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kTextKey), text, false);
  }
  for (const char* object : kTextObjects) d2anime_->setText(object, text.empty() ? u"" : text.c_str());
  return true;
}

void D2AGameOver::start(std::int32_t answerTag) {
  // While a sequence is running a second request is ignored and the first caller's tag is kept.
  if (started_ != 0) return;
  answerTag_ = answerTag;
  begin();
  started_ = 1;
}

void D2AGameOver::begin() {
  step_ = kStart;
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseBgmLayer(0, 1.0f, true);
  playBgm(kMusic, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(0, false);
  state_.stop();
  // Hidden until kStart has set the in animation, so no stale frame of the layout shows before it.
  state_.setDisplay(false);
  timer_ = 0.0f;
}

bool D2AGameOver::cancel() {
  // False before execute() has activated the screen and after the sequence has ended. Clearing
  // started_ below lets start() run again, and begin() then resets the step.
  if (!active_) return false;
  if (PauseTask* pause = PauseTask::getInstance()) pause->requestResume(kPauseBit);
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    const float color[4] = {0.0f, 0.0f, 0.0f, filterAlpha_};
    filters->startFilterWithColor(false, kFilterPause, color, getUiDepth(kFilterUiLayer), kLayer);
  }
  active_ = false;
  started_ = 0;
  return true;
}

void D2AGameOver::execute(float) {
  // Once the sequence has ended the battle goes on: asking again would
  // freeze it for good under a screen that shows nothing more.
  if (started_ == 0 || step_ == kDone) return;
  if (PauseTask* pause = PauseTask::getInstance()) pause->requestPause(kPauseBit);
  // Set here and not in start(), so the steps and the drawing wait until the pause has been asked
  // for.
  active_ = true;
}

void D2AGameOver::executePaused(float dt) {
  if (!active_) return;
  if (d2anime_) d2anime_->update(dt);
  // Updated before the switch, so finished_ already speaks for this frame.
  state_.update(dt);
  timer_ += dt;
  switch (step_) {
    case kStart:
      state_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      state_.setDisplay(true);
      step_ = kIn;
      timer_ = 0.0f;
      break;
    case kIn:
      if (state_.finished_) {
        step_ = kLoopReached;
        // The waiting time counts from the start of the loop, not from kWaiting: with a loop of 2
        // s and a limit of 5 s, the out follows 3 s after the loop has finished.
        timer_ = 0.0f;
        state_.setState(D2aObjSimpleInLoopOut2::kLoop, false, false);
      }
      break;
    case kLoopReached:
      // Neither key nor time-out is looked at until the loop has finished once. The step then
      // falls through, so a key pressed in that very frame still counts.
      if (!state_.finished_) break;
      step_ = kWaiting;
      [[fallthrough]];
    case kWaiting:
      if (timer_ > autoOutTime_) {
        step_ = kOut;
        state_.setState(D2aObjSimpleInLoopOut2::kOut, false, false);
      }
      // The key is asked even after a time-out in the same frame: it then
      // restarts nothing, the out already plays.
      if (isMenuKeyTriggered(kMenuKey)) {
        step_ = kOut;
        state_.setState(D2aObjSimpleInLoopOut2::kOut, false, false);
      }
      break;
    case kOut:
      if (state_.finished_) {
        if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
          fades->startFade(kFadeChannel, false, kBlack, kFadeSeconds, false);
        }
        // The fade step only measures time from here and does not ask the fade task, so the
        // sequence ends even if there is none.
        timer_ = 0.0f;
        step_ = kFade;
      }
      break;
    case kFade:
      if (timer_ > kFadeSeconds) {
        if (PauseTask* pause = PauseTask::getInstance()) pause->requestResume(kPauseBit);
        // The stage rule that asked for the effect (220118) hears its end,
        // then the battle ends.
        message::sendMessageData({0x800, kAnswerCode, answerTag_});
        message::sendMessageWithBool({1, kEndCode, -1}, message::ROUTE_LOCAL, false, true);
        // Ends both the drawing and this method's work, while kDone keeps execute() from pausing
        // the battle again.
        active_ = false;
        step_ = kDone;
      }
      break;
    default: break;
  }
}

void D2AGameOver::draw(float) {
  if (active_ && d2anime_) d2anime_->draw();
}

}  // namespace vask
