#pragma once
// A fixture for the gallery views over their layouts and the shared parts
// they refer to (memory files, test::D2aLayoutFiles), a text database of
// the texts the views look up, and the help bar's absence.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {

class GalleryViewFixture : public D2aLayoutFiles {
protected:
  static constexpr float kFrame = 1.0f / 30.0f;

  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::test::MenuLayoutOptions menu;
    menu.standKinds = {1, 7, 13};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(menu)) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name, file.bytes);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  void loadTexts(const std::vector<ovn::test::TextDbEntry>& entries) {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  static void pump() {
    for (int i = 0; i < 4; ++i) ovn::Loader::getInstance()->update();
  }
  // Calls step (the loader working between calls) until it answers true;
  // false after limit calls.
  template <class Step>
  static bool until(Step step, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (step()) return true;
      pump();
    }
    return false;
  }

  static const ovn::D2aCommon* object(ovn::D2aTask* task, const char* name) {
    return task ? task->data().findObjectByHash(ovn::crc32String(name)) : nullptr;
  }
  static bool hidden(ovn::D2aTask* task, const char* name) {
    const ovn::D2aCommon* o = object(task, name);
    return o && (o->flags & ovn::D2aCommon::kFlagHidden) != 0;
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* name) {
    const auto* m = static_cast<const ovn::D2aMessage*>(object(task, name));
    if (!m || m->type != ovn::D2aCommon::kTypeMessage || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // The frame-0 key of a position channel (NaN without the object).
  static float posKey(ovn::D2aTask* task, const char* name, std::int32_t channel, std::int32_t n = 0) {
    const ovn::D2aVarPos* pos = task ? task->findObjectVarPosNth(ovn::crc32String(name), n) : nullptr;
    return pos ? pos->channels[channel].evaluate(0.0f) : __builtin_nanf("");
  }
  static bool displayed(const ovn::D2aTask* task) {
    return task && (task->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
  }
};

}  // namespace vask::test
