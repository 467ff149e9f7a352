// The platform services of this system and the answers game code branches
// on: the text-input dialog's states, the half-width mapping, the system
// services created once each, the platform kind a room derives, the web
// service's fixed answers and the absent word filter.
#include "engine/online/system_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/online/ime_dialog.h"
#include "engine/online/web_api.h"
#include "engine/online/word_filter.h"

namespace {

TEST(HalfWidth, FullWidthFormsMapAndEveryOtherUnitStays) {
  const struct {
    char16_t in;
    char16_t out;
  } cases[] = {{u'\uFF21', u'A'},      {u'\uFF01', u'!'},      {u'\uFF5E', u'~'},      {u'\uFF10', u'0'},
               {u'\uFF00', u'\uFF00'}, {u'\uFF5F', u'\uFF5F'}, {u'\u3000', u'\u3000'}, {u'a', u'a'}};
  for (const auto& c : cases) EXPECT_EQ(jux::toHalfWidth(c.in), c.out) << static_cast<int>(c.in);
}

TEST(ImeDialog, AFreshDialogIsIdleAndTwoClosesEndAnOpenOne) {
  jux::ImeDialog::createInstance();
  jux::ImeDialog* dialog = jux::ImeDialog::getInstance();
  ASSERT_NE(dialog, nullptr);
  jux::ImeDialog::createInstance();
  EXPECT_EQ(jux::ImeDialog::getInstance(), dialog);
  // A user polling at once finds it ended with nothing entered.
  EXPECT_EQ(dialog->state(), jux::ImeDialog::kIdle);
  EXPECT_EQ(dialog->text()[0], u'\0');
  EXPECT_EQ(dialog->firstOption(), 1);
  EXPECT_EQ(dialog->takeTextOption(), 0);
  dialog->abort();
  dialog->close();
  EXPECT_EQ(dialog->state(), jux::ImeDialog::kIdle);
  dialog->open();
  dialog->close();
  EXPECT_EQ(dialog->state(), jux::ImeDialog::kClosing);
  dialog->close();
  EXPECT_EQ(dialog->state(), jux::ImeDialog::kIdle);
  dialog->open();
  dialog->abort();
  EXPECT_EQ(dialog->state(), jux::ImeDialog::kClosing);
  EXPECT_EQ(dialog->result(), 0);
  jux::ImeDialog::destroyInstance();
  EXPECT_EQ(jux::ImeDialog::getInstance(), nullptr);
}

// The platform kind the multiplayer room sequence derives.
std::int32_t platformKind(const jux::userservice::QdrSystem& system) {
  if (system.isKind0()) return 0;
  if (system.isKind1()) return 1;
  if (system.isKind2()) return 2;
  return system.isKind3() ? 3 : -1;
}

TEST(SystemServices, EachIsMadeOnceAndAnswersItsFixedValues) {
  using jux::userservice::QdrSystem;
  jux::SharePlay::createInstance();
  jux::SystemService::createInstance();
  QdrSystem::createInstance();
  jux::QdrCes::createInstance();
  jux::SharePlay* share = jux::SharePlay::getInstance();
  jux::SystemService* service = jux::SystemService::getInstance();
  QdrSystem* system = QdrSystem::getInstance();
  ASSERT_TRUE(share && service && system && jux::QdrCes::exists());
  jux::SharePlay::createInstance();
  jux::SystemService::createInstance();
  QdrSystem::createInstance();
  EXPECT_EQ(jux::SharePlay::getInstance(), share);
  EXPECT_EQ(jux::SystemService::getInstance(), service);
  EXPECT_EQ(QdrSystem::getInstance(), system);

  share->setMode(2);
  service->tick();
  EXPECT_EQ(service->query(), -1);
  EXPECT_EQ(platformKind(*system), 3);
  EXPECT_FALSE(system->queryA());
  EXPECT_FALSE(system->queryB());
  EXPECT_EQ(jux::network::WordFilter::getInstance(), nullptr);

  jux::WebApi::createInstance();
  jux::WebApi* web = jux::WebApi::getInstance();
  ASSERT_NE(web, nullptr);
  std::int32_t result = 77;
  EXPECT_EQ(web->request(result, "ranking"), -1);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(web->begin(), -1);
  EXPECT_FALSE(web->queryA() || web->queryC());
  EXPECT_EQ(web->queryB(), -1);
  EXPECT_EQ(web->queryD(), -1);
  EXPECT_EQ(web->count(), 0);
  EXPECT_EQ(web->items().count(), 0u);

  jux::WebApi::destroyInstance();
  jux::QdrCes::destroyInstance();
  QdrSystem::destroyInstance();
  jux::SystemService::destroyInstance();
  jux::SharePlay::destroyInstance();
  EXPECT_FALSE(jux::QdrCes::exists());
  EXPECT_EQ(QdrSystem::getInstance(), nullptr);
  EXPECT_EQ(jux::SharePlay::getInstance(), nullptr);
}

TEST(WordFilter, ItsListIsCommaSeparatedUtf8AndSpoiltWordsAreLeftOut) {
  using jux::network::WordFilter;
  struct Case {
    const char* list;
    std::vector<std::u16string> words;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"bad,,worse,", {u"bad", u"worse"}},
      // Two- and three-byte characters.
      {"\xC3\xA9t\xC3\xA9,\xE3\x81\x82", {u"\u00E9t\u00E9", u"\u3042"}},
      // A cut sequence, a stray continuation byte, an overlong form, a
      // surrogate and a four-byte character spoil only their own word.
      {"ok,\xC3,\x80x,\xE0\x81\x81,\xED\xA0\x80,\xF0\x9F\x98\x80,end", {u"ok", u"end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(null)");
    EXPECT_EQ(WordFilter::parseNgWords(c.list), c.words);
  }
}

}  // namespace
