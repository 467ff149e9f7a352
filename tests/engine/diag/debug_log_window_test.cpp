#include "engine/diag/debug_log_window.h"

#include <gtest/gtest.h>

#include <string>

namespace ovn {
namespace {

TEST(DebugLogWindow, WithoutLinesEveryCallDoesNothing) {
  DebugLogWindow window("MCOM", 0);
  window.setLineColor(0xFF00FF00u);
  window.print("[time] %.2f", 1.0);
  window.clear();
  EXPECT_EQ(window.getLineCount(), 0);
  EXPECT_EQ(window.getLine(0), nullptr);
  EXPECT_STREQ(window.getTitle(), "MCOM");
}

TEST(DebugLogWindow, LinesRingWithTheirColours) {
  DebugLogWindow window("LOG", 3);
  window.setLineColor(0xff00ffc0u);
  window.print("first %d", 1);
  window.print("second");
  window.print("%s", std::string(300, 'x').c_str());  // cut to 255 characters
  window.print("fourth");                             // wraps over the first
  EXPECT_STREQ(window.getLine(0), "fourth");
  EXPECT_STREQ(window.getLine(1), "second");
  EXPECT_EQ(std::string(window.getLine(2)).size(), 255u);
  EXPECT_EQ(window.getWriteIndex(), 1);
  // A line without a colour of its own takes the text colour; the slot
  // after the last print has none yet.
  EXPECT_EQ(window.getLineColor(0), window.getTextColor());
  EXPECT_EQ(window.getLineColor(1), 0u);
  EXPECT_EQ(window.getLine(3), nullptr);
  window.clear();
  EXPECT_STREQ(window.getLine(2), "");
  EXPECT_EQ(window.getWriteIndex(), 0);
}

}  // namespace
}  // namespace ovn
