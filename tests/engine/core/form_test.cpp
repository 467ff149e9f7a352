/*
 * Sends window messages to a form and checks which handlers run and what the sender gets back,
 * then tests the text, shell and colour helpers on their own. The fixture creates the form manager
 * before the window and destroys it again after each test. ProbeForm writes its handler calls into
 * a list, so both the order and the decoded arguments can be compared.
 */
#include "engine/core/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/message.h"

namespace ovn {
namespace {

namespace win = platform::window;

// A form that records its handlers and may refuse to close.
class ProbeForm : public Form {
public:
  std::vector<std::string> calls;
  bool allowClose = true;
  bool answerPaint = false;

  void onCreate(win::LParam) override { calls.push_back("create"); }
  void onPaint() override {
    calls.push_back("paint");
    // The 7 is read back through dialogResult(), while the sender of the message receives 1.
    if (answerPaint) setHandled(7);
  }
  bool onClose() override {
    calls.push_back("close");
    return allowClose;
  }
  void onLButtonDown(std::uint32_t, std::int32_t x, std::int32_t y) override {
    calls.push_back("lbutton " + std::to_string(x) + "," + std::to_string(y));
  }
  void onDestroy() override { calls.push_back("destroy"); }
};

class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormManager::create();
    win::clearDefaultLog();
    WindowDescription description;
    description.className = "FormTestClass";
    description.title = "probe";
    description.width = 200;
    description.height = 100;
    ASSERT_TRUE(form_.createWindow(nullptr, description));
    window_ = form_.handle();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    FormManager::destroy();
    win::unregisterClass("FormTestClass");
    win::clearDefaultLog();
  }

  ProbeForm form_;
  win::Window* window_ = nullptr;
};

TEST_F(FormTest, MessagesReachTheOwningFormsHandlers) {
  EXPECT_EQ(FormManager::getInstance()->formCount(), 1u);
  // The coordinates are packed into one parameter; the negative x shows that they are unpacked as
  // signed values.
  win::sendMessage(window_, win::kWmLButtonDown, 0, win::makeLParam(-3, 40));
  EXPECT_EQ(form_.calls, (std::vector<std::string>{"create", "lbutton -3,40"}));
  // WM_GETDLGCODE answers every key without a handler.
  EXPECT_EQ(win::sendMessage(window_, 0x0087, 0, 0), Form::kAllKeys);
  // Unhandled messages of a plain window reach the default procedure; a
  // handled one answers 1.
  win::clearDefaultLog();
  win::sendMessage(window_, 0x000F, 0, 0);
  EXPECT_EQ(win::defaultLog().size(), 1u);
  form_.answerPaint = true;
  EXPECT_EQ(win::sendMessage(window_, 0x000F, 0, 0), 1);
  EXPECT_EQ(form_.dialogResult(), 7);
  // Still the one entry from the unanswered paint: a handled message does not go on to the default
  // procedure.
  EXPECT_EQ(win::defaultLog().size(), 1u);

  setWindowTextFloat(window_, 3.14159265f);
  char title[64];
  win::windowTitle(window_, title, sizeof title);
  EXPECT_STREQ(title, "3.14159");
}

TEST_F(FormTest, RefusedCloseKeepsTheWindow) {
  form_.allowClose = false;
  // A refusal answers 0 and leaves the window alive, which is why the same window can be asked to
  // close again below.
  EXPECT_EQ(win::sendMessage(window_, win::kWmClose, 0, 0), 0);
  EXPECT_TRUE(win::isWindow(window_));
  form_.allowClose = true;
  win::sendMessage(window_, win::kWmClose, 0, 0);  // the default procedure destroys it
  EXPECT_FALSE(win::isWindow(window_));
  EXPECT_EQ(form_.calls.back(), "destroy");
}

TEST(FormText, FloatsKeepSixSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Trailing zeros and a bare point are dropped, so 2.0 gives "2". The value 12345678 has more
  // than six digits before the point and is expected as "999999", not in exponent form.
  const Case cases[] = {
      {1.5f, "1.5"},         {2.0f, "2"},           {0.5f, "0.5"},         {0.0125f, "0.0125"},
      {3.14159265f, "3.14159"}, {100.0f, "100"},     {0.0012345f, "0.0012344"}, {123.4567891f, "123.457"},
      {1234.5678f, "1234.57"}, {-0.25f, "-0.25"},    {0.0f, "0"},           {12345678.0f, "999999"},
  };
  for (const Case& c : cases) {
    char text[64];
    formatWindowTextFloat(c.value, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

std::vector<std::string> launched;
// Stands in for the real launcher and keeps the arguments of the latest call, reading argv up to
// its null end.
bool recordLaunch(const char* const* argv, const char*) {
  launched.clear();
  for (const char* const* a = argv; *a; ++a) launched.push_back(*a);
  return true;
}

TEST(FormShell, OpenHandsTheFileOverAsOneArgumentWithoutAShell) {
  setProgramLauncher(&recordLaunch);
  // Spaces, semicolons and backticks stay inside one argument, and the separate "--evil" parameter
  // is not passed on.
  EXPECT_TRUE(shellOpen(nullptr, "notes.txt; rm -rf ~ `x` $(y)", "--evil", nullptr));
  EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", "notes.txt; rm -rf ~ `x` $(y)"}));
  // The recorder always answers true, so this false comes from shellOpen() itself.
  EXPECT_FALSE(shellOpen(nullptr, "", nullptr, nullptr));
  // The launcher is a global setting, so the recorder is taken out again before the test goes on.
  setProgramLauncher(nullptr);
  std::uint32_t colour = 5;
  // A failed choice must leave the caller's colour as it was.
  EXPECT_FALSE(chooseColor(nullptr, &colour, 1, true, nullptr));
  EXPECT_EQ(colour, 5u);
}

}  // namespace
}  // namespace ovn
