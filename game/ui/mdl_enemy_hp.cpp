#include "game/ui/mdl_enemy_hp.h"

#include <new>

namespace vask {

namespace {

void assignText(ovn::SimpleStringWide& out, const char16_t* text) {
  if (text) {
    out.assignCStr(text);
  } else {
    out.assign(nullptr, 0);
  }
}

}  // namespace

MdlEnemyHP::MdlEnemyHP(ovn::TaskBase* parent) : ovn::TaskBase(parent, "MdlEnemyHP", 0, 0) {}

MdlEnemyHP* MdlEnemyHP::create(ovn::TaskBase* parent, std::int32_t charaId, std::int32_t gaugeType,
                               std::int32_t textMode, const char16_t* jobText, const char16_t* nameText, bool boss,
                               bool jobWanted) {
  if (!parent) return nullptr;
  auto* bar = new ("MdlEnemyHP") MdlEnemyHP(parent);
  bar->charaId_ = charaId;
  bar->entry_.gaugeType = gaugeType;
  bar->entry_.textMode = textMode;
  assignText(bar->entry_.text, jobText);
  assignText(bar->nameText_, nameText);
  bar->setDisplayFlags(kBoss, boss);
  bar->setDisplayFlags(kJobWanted, jobWanted);
  return bar;
}

void MdlEnemyHP::reset() {
  hp_ = previousHp_ = maxHp_ = 0.0f;
  displayFlags_ = 0;
  direction_ = 0;
  statusMark_ = 0;
  jobIcon_ = -1;
  labelsOn_ = false;
}

void MdlEnemyHP::setJobIcon(std::int32_t id) {
  jobIcon_ = id;
  if (id < 0) entry_.text.assign(nullptr, 0);
}

void MdlEnemyHP::setJobText(const char16_t* text) { assignText(entry_.text, text); }

void MdlEnemyHP::setNameText(const char16_t* text) { assignText(nameText_, text); }

void MdlEnemyHP::setValue(float value) {
  previousHp_ = hp_;
  hp_ = value;
}

void MdlEnemyHP::execute(float dt) {
  if (showTime_ <= 0.0f) return;
  showTime_ -= dt;
  if (showTime_ > 0.0f) return;
  showTime_ = 0.0f;
  showMarked_ = false;
}

void MdlEnemyHP::showLockOnMarker() {
  displayFlags_ |= kLockOnMarker;
  ++markerShows_;
}

void MdlEnemyHP::setLabels(bool first, bool second, const char16_t* text1, const char16_t* text2,
                           std::int32_t style) {
  labelsOn_ = true;
  labelFirst_ = first;
  labelSecond_ = second;
  assignText(labelText1_, text1);
  assignText(labelText2_, text2);
  labelStyle_ = style;
}

}  // namespace vask
