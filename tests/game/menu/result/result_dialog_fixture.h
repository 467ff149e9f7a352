#pragma once
// A fixture for the result dialogs over the result dialog layouts and the
// menu parts they hold (memory files), a hero database of a few active
// skills, a text database of the dialogs' captions and the menu sound
// record (test::D2aLayoutFiles).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/menu/result/result_dialog_base.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {

class ResultDialogFixture : public D2aLayoutFiles {
protected:
  static constexpr float kFrame = 0.01f;

  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::ResultDialogLayoutFile& file : ovn::test::resultDialogFilesWithParts()) {
      addFile(file.name, file.bytes);
    }
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(textEntries());
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override {
    HeroDB::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  virtual std::vector<ovn::test::TextDbEntry> textEntries() const {
    return {{.key = "SYS_MENU_3-9_preview_title_0", .text = u"new"},
            {.key = "SYS_MENU_3-9_preview_title_1", .text = u"improved"},
            {.key = "SYS_MENU_3-9_preview_title_2", .text = u"install"},
            {.key = "SYS_MENU_3-9_sidemsn_title", .text = u"orders"},
            {.key = "SKILL_A", .text = u"Slash"},
            {.key = "SKILL_A_TEXT", .text = u"Cuts"}};
  }

  // The hero database over "activeskill" rows.
  void loadSkills(const std::vector<ovn::test::DbRecord>& rows) {
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroTable("activeskill", rows)}).bytes);
    HeroDB::createInstance();
    HeroDB* db = HeroDB::getInstance();
    ASSERT_NE(db, nullptr);
    for (int pass = 0; pass < 1000 && db->updateLoading(); ++pass) pump();
  }
  static ovn::test::DbRecord skill(std::int32_t id, std::uint8_t grade, float power, std::int32_t cooldown) {
    return ovn::test::activeSkillRow(id, "ch001", 1, 1, grade)
        .f32(252, power)
        .i32(48, cooldown)
        .text(40, "SKILL_A")
        .text(256, "SKILL_A_TEXT");
  }

  static void pump() {
    for (int i = 0; i < 4; ++i) ovn::Loader::getInstance()->update();
  }
  // Until the dialog has loaded (false when it never does).
  static bool loaded(ResultDialogBase& dialog) {
    for (int pass = 0; pass < 400; ++pass) {
      if (!dialog.isLoading()) return true;
      pump();
    }
    return false;
  }
  // Frames of kFrame (the loader working between them) until done answers
  // true; false after limit frames.
  template <class Done>
  static bool runUntil(ResultDialogBase& dialog, Done done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      dialog.update(kFrame);
      pump();
    }
    return done();
  }

  // A kept dialog reset twice in a row looks as after the first reset.
  template <class Dialog, class Look>
  static void expectASecondResetChangesNothing(Dialog& dialog, Look look) {
    ASSERT_TRUE(dialog.reset());
    const std::string once = look(dialog);
    ASSERT_TRUE(dialog.reset());
    EXPECT_EQ(look(dialog), once);
  }

  static std::u16string textOf(ovn::D2aTask* task, const char* name) {
    if (!task) return u"?";
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
};

}  // namespace vask::test
