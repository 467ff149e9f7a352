/*
 * Wraps one D2a layout as a view. The constructor starts the load, query answers false until the
 * load has ended and then fills sections_, and after that execute places the root and advances the
 * layout while draw applies the frame and renders it. The panel's widgets write straight into the
 * members, and the small callbacks at the top pass such a change on to the layout. rootTransform_
 * is the placement that setPosition and loadSettings edit and execute hands over.
 */
#include "tools/debug/viewer/view_d2anime.h"

#include <cstdio>

#include "engine/app/timer.h"
#include "engine/core/path.h"
#include "engine/core/tagged_object.h"
#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// The cast relies on showPanel giving this as the user pointer of the widgets that use these
// callbacks.
ViewD2anime* d2animeViewOf(void* user) { return static_cast<ViewD2anime*>(user); }
void onSection(void* user) { d2animeViewOf(user)->playSection(); }
void d2animeOnSpeed(void* user) { d2animeViewOf(user)->applySpeed(); }
void onSpeedReset(void* user) { d2animeViewOf(user)->resetSpeed(); }
void d2animeOnPause(void* user) { d2animeViewOf(user)->applyPause(); }

}  // namespace

ViewCommon* ViewD2anime::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewD2anime(viewer, path);
}

ViewD2anime::ViewD2anime(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  layout_ = memory::createTagged<D2aTask>("D2aTask", memory::getHeap(0), nullptr, 1);
  const ViewUI* ui = ViewUI::getInstance();
  // Without a tool window the scale keeps the member's initial 2.0 x 1.9852941.
  if (ui && ui->displayD2aInActualSize()) {
    rootTransform_[2] = 1.0f;
    rootTransform_[3] = 1.0f;
  }
  if (layout_) layout_->load(changeExtension(std::string(path ? path : ""), "d2b").c_str());
}

ViewD2anime::~ViewD2anime() { memory::destroyTagged(layout_); }

bool ViewD2anime::query() {
  // A view without a layout has nothing to wait for: it becomes ready with "(None)" as its only
  // section. The list is cleared before it is filled, so a repeated call does not double the
  // entries.
  if (layout_ && !layout_->checkLoaded()) return false;
  sections_.clear();
  sections_.emplace_back(kNoSection);
  if (layout_) {
    const auto& table = layout_->getSections();
    for (std::uint32_t i = 0; i < table.count(); ++i) sections_.emplace_back(table.tags[i].name);
  }
  return true;
}

void ViewD2anime::execute(float) {
  if (!layout_) return;
  // Handed over again every frame, so an edit of rootTransform_ needs no call of its own, and the
  // event scale that draw put into lanes 2 and 3 is replaced here.
  layout_->setObjectTransform(kRootObject, rootTransform_, 0);
  layout_->update(getGameDeltaTime());
}

void ViewD2anime::draw(float) {
  if (!layout_) return;
  if (eventSize_) {
    layout_->setObjectPos(kRootObject, kEventScale, 2, 0);
    layout_->setObjectPos(kRootObject, kEventScale, 3, 0);
  }
  layout_->applyCurrentFrame();
  layout_->draw();
}

void ViewD2anime::drawCurrent(std::int32_t) {}

void ViewD2anime::restart() {
  const Controller* pad = Controller::getInstance();
  // restart is also called without the button, for instance after a configuration file; such a
  // call changes nothing.
  if (!layout_ || !pad || !pad->isPressed(PAD_TRIANGLE)) return;
  layout_->setFrame(layout_->speed_ >= 0.0f ? layout_->rangeStart() : layout_->rangeEnd());
}

math::Vector4 ViewD2anime::getPosition() const { return {rootTransform_[0], rootTransform_[1], 0.0f, 0.0f}; }

void ViewD2anime::setPosition(const math::Vector4& position) {
  rootTransform_[0] = position.x;
  rootTransform_[1] = position.y;
}

void ViewD2anime::playSection() {
  if (!layout_ || sectionIndex_ < 0 || sectionIndex_ >= static_cast<std::int32_t>(sections_.size())) return;
  // The layout's own speed is passed on, so choosing a section keeps the speed in force.
  layout_->playLabel(sections_[static_cast<std::size_t>(sectionIndex_)].c_str(), true, false, layout_->speed_, false);
}

bool ViewD2anime::selectSection(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(sections_.size())) return false;
  sectionIndex_ = index;
  return true;
}

void ViewD2anime::applySpeed() { vask::setD2aTreeSpeed(layout_, speed_); }

void ViewD2anime::resetSpeed() {
  speed_ = 1.0f;
  vask::setD2aTreeSpeed(layout_, 1.0f);
}

void ViewD2anime::applyPause() {
  if (paused_) {
    vask::stopD2aTree(layout_);
  } else {
    vask::playD2aTree(layout_);
  }
}

void ViewD2anime::loadSettings(XmlElement* element) {
  if (!element) return;
  // An index the file gives outside the section list keeps the choice.
  if (const XmlElement* section = element->childElementByName("sectionIndex")) {
    // Read into a copy, because readXmlInt knows nothing of the list's length; with 5 entries
    // selectSection takes 4 and refuses 5.
    std::int32_t index = sectionIndex_;
    readXmlInt(index, section);
    selectSection(index);
  }
  playSection();
  // Starting from the current position lets a missing x or y keep its value.
  math::Vector4 position = getPosition();
  readXmlVector(position, element->childElementByName("position"));
  setPosition(position);
  rootTransform_[2] = kScreenScaleX;
  rootTransform_[3] = kScreenScaleY;
  rootTransform_[4] = 0.0f;
}

void ViewD2anime::saveSettings(XmlElement* element) {
  if (!element) return;
  if (XmlElement* child = makeXmlIntElement("sectionIndex", sectionIndex_)) element->appendChild(child);
  if (XmlElement* child = makeXmlVectorElement("position", getPosition())) element->appendChild(child);
}

void ViewD2anime::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui || !layout_) return;
  char text[96];
  std::snprintf(text, sizeof text, "frame    %4.2f/%4.2f", static_cast<double>(layout_->frame()),
                static_cast<double>(layout_->rangeEnd()));
  ui->addText(text);
  std::int32_t count = 0;
  for (const std::string& name : sections_) {
    // sectionItems_ holds 64 pointers, "(None)" included, so a layout with 70 sections shows its
    // first 63. They point into the strings of sections_, so they are set anew on each call.
    if (count == kMaxSections) break;
    sectionItems_[count++] = name.c_str();
  }
  ui->addText("section");
  ui->addCombo("##d2a section", &sectionIndex_, sectionItems_, count, 5, &onSection, this);
  ui->addText("speed");
  ui->addSliderFloat("##d2a speed", &speed_, 5.0f, 0.0f, "%.2f", &d2animeOnSpeed, this);
  ui->addButton("スピードリセット##d2a speed reset", 0.0f, 0.0f, &onSpeedReset, this, nullptr);
  ui->addCheckbox("pause##d2a pause", &paused_, &d2animeOnPause, this);
  ui->addCheckbox("[イベント用]81.5%サイズで表示", &eventSize_, nullptr, nullptr);
}

}  // namespace ovn
