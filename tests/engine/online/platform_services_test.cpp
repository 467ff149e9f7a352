// The message dialog and the web service of this system: the answers the
// online tasks branch on.

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/web_api.h"

namespace ovn {
namespace {

TEST(MsgDialog, AShowClosesAfterOneUpdateAndRefusesASecondShowMeanwhile) {
  MsgDialog::createInstance();
  MsgDialog* first = MsgDialog::getInstance();
  ASSERT_NE(first, nullptr);
  MsgDialog::createInstance();  // keeps the first
  EXPECT_EQ(MsgDialog::getInstance(), first);
  ErrorMessage::create();
  UnicodeHelper::create();

  MsgDialog& dialog = *first;
  EXPECT_TRUE(dialog.isClosed());
  MsgDialogRequest notice;  // kind 0: shows nothing
  notice.code = 5;
  EXPECT_TRUE(dialog.show(notice));
  EXPECT_EQ(dialog.state(), MsgDialog::kClosing);
  EXPECT_FALSE(dialog.show(notice));
  dialog.cancel();  // only an open dialog is cancelled
  EXPECT_EQ(dialog.state(), MsgDialog::kClosing);
  dialog.update();
  EXPECT_TRUE(dialog.isClosed());
  EXPECT_EQ(ErrorMessage::instance_->count(), 0u);

  // A text message is listed as a notice; a null text lists nothing.
  MsgDialogRequest text;
  text.kind = 2;
  EXPECT_TRUE(dialog.show(text));
  dialog.update();
  EXPECT_EQ(ErrorMessage::instance_->count(), 0u);
  text.text = u"\u00e9t\u00e9";
  EXPECT_TRUE(dialog.show(text));
  ASSERT_EQ(ErrorMessage::instance_->count(), 1u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(0)->text, "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(dialog.result(), 0);

  UnicodeHelper::destroy();
  ErrorMessage::destroy();
  MsgDialog::destroyInstance();
  EXPECT_EQ(MsgDialog::getInstance(), nullptr);
}

TEST(WebApi, NeverHoldsAnErrorAndKeepsItsFirstInstance) {
  jux::WebApi::createInstance();
  jux::WebApi* web = jux::WebApi::getInstance();
  ASSERT_NE(web, nullptr);
  jux::WebApi::createInstance();
  EXPECT_EQ(jux::WebApi::getInstance(), web);
  EXPECT_EQ(web->begin(), -1);
  EXPECT_FALSE(web->queryA());
  EXPECT_EQ(web->queryB(), -1);
  EXPECT_EQ(web->end(), -1);
  jux::WebApi::destroyInstance();
  EXPECT_EQ(jux::WebApi::getInstance(), nullptr);
}

}  // namespace
}  // namespace ovn
