/*
 * Keeps the marker's position in plain floats and copies it into the layout's "n_all" object.
 * moveTo only stores a target; step closes the distance and ends the move, while setPosition jumps
 * and cancels it. Both update and step write the position, so a setPosition shows with the next of
 * either call. When the layout could not be created, the setters and drawing do nothing.
 */
#include "game/ui/d2a_obj_master_locator.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

const std::uint32_t kAll = ovn::crc32String("n_all");

}  // namespace

d2a_obj_master_locator::d2a_obj_master_locator() {
  task_ = ovn::memory::createTagged<D2aTask>("d2a_obj_master_locator::d2aTask_", ovn::memory::getHeap(0), kLayout, 1);
  if (task_) task_->flags_ |= D2aTask::kFlagLoop;
  animation_ = D2aObjSimpleInLoopOut2(task_);
  animation_.setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
}

d2a_obj_master_locator::~d2a_obj_master_locator() {
  // The animation was built on the task, so it is replaced by an empty one before the task goes
  // away.
  animation_ = D2aObjSimpleInLoopOut2();
  ovn::memory::destroyTagged(task_);
}

bool d2a_obj_master_locator::isLoaded() { return isD2aTreeLoaded(task_); }

void d2a_obj_master_locator::update(float dt) {
  if (!task_) return;
  task_->update(dt);
  animation_.update(dt);
  writePosition();
}

void d2a_obj_master_locator::draw() {
  if (task_) task_->draw();
}

void d2a_obj_master_locator::setVisible(bool visible) {
  if (!task_) return;
  task_->flags_ = visible ? (task_->flags_ | D2aTask::kFlagDisplay) : (task_->flags_ & ~D2aTask::kFlagDisplay);
}

void d2a_obj_master_locator::setPosition(float x, float y) {
  current_[0] = x;
  current_[1] = y;
  moving_ = false;
}

void d2a_obj_master_locator::moveTo(float x, float y) {
  target_[0] = x;
  target_[1] = y;
  moving_ = true;
}

void d2a_obj_master_locator::step(float dt) {
  if (moving_) {
    // With dt 0.05, f is 0.8: from 0 toward 100 the blend gives 20. From dt 0.25 on, f is no
    // longer positive and the marker lands on the target.
    const float f = 1.0f - kApproachRate * dt;
    if (f <= 0.0f) {
      current_[0] = target_[0];
      current_[1] = target_[1];
      moving_ = false;
    } else {
      const float p[2] = {target_[0] * kApproachRate * dt + current_[0] * f,
                          target_[1] * kApproachRate * dt + current_[1] * f};
      const float v[2] = {target_[0] - p[0], target_[1] - p[1]};
      const float g = std::sqrt(v[0] * v[0] + v[1] * v[1]);
      // A further dt units straight along the way, 1 unit per second on top of the blend (20
      // becomes 20.05). The length is checked first, as a blend that lands on the target would
      // divide by zero.
      if (g > 0.0f) {
        current_[0] = p[0] + v[0] / g * dt;
        current_[1] = p[1] + v[1] / g * dt;
      } else {
        current_[0] = target_[0];
        current_[1] = target_[1];
      }
      const float d[2] = {target_[0] - current_[0], target_[1] - current_[1]};
      if (d[0] * d[0] + d[1] * d[1] < kSnapDistanceSquared) {
        current_[0] = target_[0];
        current_[1] = target_[1];
        moving_ = false;
      }
    }
  }
  writePosition();
}

void d2a_obj_master_locator::writePosition() {
  if (!task_) return;
  task_->setObjectPosByHash(kAll, current_[0], 0, 0);
  task_->setObjectPosByHash(kAll, current_[1], 1, 0);
}

void d2a_obj_master_locator::setAlpha(float a) {
  if (task_) task_->setObjectColorChannelByHash(kAll, a * 255.0f, 0, 0);
}

void d2a_obj_master_locator::setPriority(float p) {
  if (task_) task_->setObjectPosByHash(kAll, p, 4, 0);
}

void d2a_obj_master_locator::setMasterIcon(bool secondMaster) {
  if (task_) task_->setTexture("t_icon_chara_00", secondMaster ? kSecondMasterIcon : kFirstMasterIcon);
}

}  // namespace vask
