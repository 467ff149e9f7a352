/*
 * Fills a caption's two text objects with one shared string and lets a state be entered part of
 * the way through its animation.
 */
#include "game/ui/d2a_obj_clear_mark.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"

namespace vask {

D2aObjClearMark::D2aObjClearMark(ovn::D2aTask* task) : D2aObjStateTable(task) {
  if (!task_) return;
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String("SYS_menu_stageselect_clear_00000"), text, false);
  }
  const char16_t* shown = text.empty() ? u"" : text.c_str();
  task_->setText("m_clear_n", shown);
  task_->setText("m_clear", shown);
}

// The state is set first and the frame placed after it, so the rate decides where playback begins:
// a label from 10 to 30 at rate 0.25 starts at frame 15.
void D2aObjClearMark::setState(std::int32_t state, float rate) {
  if (!task_) return;
  setState(state, false, true);
  const float r = rate < 0.0f ? 0.0f : rate > 1.0f ? 1.0f : rate;
  const char* label = labelName(state);
  const float start = task_->getLabelStart(label);
  setFrame(start + (task_->getLabelEnd(label) - start) * r);
}

}  // namespace vask
