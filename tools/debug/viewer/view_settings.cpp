// The viewer's settings file: reading and writing its text. Kept apart
// from the tool window so that the reader stands alone (its fuzz target
// links the engine core only).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/delimited_text.h"
#include "tools/debug/viewer/view_ui.h"

namespace ovn {
namespace {

// The table reader's two-byte characters: a lead byte and the byte after
// it are one character.
bool isLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 && byte <= 0x9F;
}

// A plain decimal: spaces, an optional '-', digits and (allowPoint) one
// point, at least one digit, nothing after.
bool settingsIsPlainNumber(const char* text, bool allowPoint) {
  while (*text == ' ') ++text;
  if (*text == '-') ++text;
  bool digit = false;
  bool point = false;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') {
      digit = true;
    } else if (*text == '.' && allowPoint && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A value of the file: a number out of [low, high] or not a plain number
// is refused (out keeps its value).
bool readInt(const char* text, std::int32_t low, std::int32_t high, std::int32_t& out) {
  if (!settingsIsPlainNumber(text, false)) return false;
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (errno == ERANGE || value < low || value > high) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool readFloat(const char* text, float low, float high, float& out) {
  if (!settingsIsPlainNumber(text, true)) return false;
  const float value = std::strtof(text, nullptr);
  if (!std::isfinite(value) || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

// Booleans: only the exact text "true" is true.
std::uint8_t readBool(const char* text) { return std::strcmp(text, "true") == 0 ? 1 : 0; }

const char* boolText(std::uint8_t value) { return value ? "true" : "false"; }

// The search text as the table reader gives it back: a text holding a tab,
// CR, LF or a quote of its own (not the second byte of a two-byte
// character) is quoted with those quotes doubled; any other is written as
// it is.
std::string quoteText(const char* text) {
  std::string body;
  bool quote = false;
  for (const char* c = text; *c; ++c) {
    if (isLeadByte(*c) && c[1]) {
      body += c[0];
      body += c[1];
      ++c;
      continue;
    }
    if (*c == '\t' || *c == '\r' || *c == '\n') quote = true;
    if (*c == '"') {
      quote = true;
      body += '"';
    }
    body += *c;
  }
  return quote ? "\"" + body + "\"" : body;
}

}  // namespace

void ViewSettings::setInputText(const char* text) {
  // At most 63 bytes, never half a two-byte character, and no lead byte
  // without its second byte (it would take the line end with it).
  std::size_t length = 0;
  for (const char* c = text ? text : ""; *c;) {
    const std::size_t unit = isLeadByte(*c) ? 2 : 1;
    if (unit == 2 && !c[1]) break;
    if (length + unit > kInputTextCapacity - 1) break;
    length += unit;
    c += unit;
  }
  if (length) std::memmove(inputText, text, length);
  inputText[length] = '\0';
}

bool ViewSettings::operator==(const ViewSettings& o) const {
  return viewerMode == o.viewerMode && std::strcmp(inputText, o.inputText) == 0 &&
         drawDebugGround == o.drawDebugGround && drawDebugSky == o.drawDebugSky &&
         debugGroundCollision == o.debugGroundCollision && drawGrid == o.drawGrid && gridWidth == o.gridWidth &&
         gridBoxNumber == o.gridBoxNumber && drawAxis == o.drawAxis && fitToTarget == o.fitToTarget &&
         resourceCameraMode == o.resourceCameraMode && cameraSpeed == o.cameraSpeed &&
         charaCameraMode == o.charaCameraMode && displayD2aInActualSize == o.displayD2aInActualSize &&
         fitEfpToParent == o.fitEfpToParent &&
         std::equal(dstCameraPosition, dstCameraPosition + 3, o.dstCameraPosition) &&
         std::equal(dstTargetPosition, dstTargetPosition + 3, o.dstTargetPosition);
}
void ViewUI::readSettings(const void* data, std::size_t size, ViewSettings& s) {
  if (!data || size == 0) return;
  // The table reader takes an i32 size: a larger text is read to that much.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(size, 0x7FFFFFFF));
  CsvBase<char, 9, 13, 34> table(static_cast<const char*>(data), length);
  for (;;) {
    const std::string key = table.nextField();
    const char* value = table.nextField();
    if (key == "ViewerMode") {
      s.viewerMode = 0;
      readInt(value, 0, 1, s.viewerMode);
    } else if (key == "InputText") {
      s.setInputText(value);
    } else if (key == "DrawDebugGround") {
      s.drawDebugGround = readBool(value);
    } else if (key == "DrawDebugSky") {
      s.drawDebugSky = readBool(value);
    } else if (key == "DebugGroundCollision") {
      s.debugGroundCollision = readBool(value);
    } else if (key == "DrawGrid") {
      s.drawGrid = readBool(value);
    } else if (key == "GridWidth") {
      s.gridWidth = 1.0f;
      readFloat(value, 0.0f, 10.0f, s.gridWidth);
    } else if (key == "GridBoxNumber") {
      s.gridBoxNumber = 20;
      readInt(value, 0, 1000, s.gridBoxNumber);
    } else if (key == "DrawAxis") {
      s.drawAxis = readBool(value);
    } else if (key == "FitToTarget") {
      s.fitToTarget = readBool(value);
    } else if (key == "ResourceCameraMode") {
      s.resourceCameraMode = 0;
      readInt(value, INT32_MIN, INT32_MAX, s.resourceCameraMode);
    } else if (key == "CameraSpeed") {
      s.cameraSpeed = 1.0f;
      readFloat(value, 0.0f, 1000.0f, s.cameraSpeed);
    } else if (key == "CharaCameraMode") {
      s.charaCameraMode = 0;
      readInt(value, 0, 2, s.charaCameraMode);
    } else if (key == "DisplayD2aInActualSize") {
      s.displayD2aInActualSize = readBool(value);
    } else if (key == "fitEfpToParent") {
      s.fitEfpToParent = readBool(value);
    } else {
      static const char* const kVectors[6] = {"dstCameraPositionX", "dstCameraPositionY", "dstCameraPositionZ",
                                              "dstTargetPositionX", "dstTargetPositionY", "dstTargetPositionZ"};
      for (int i = 0; i < 6; ++i) {
        if (key != kVectors[i]) continue;
        const ViewSettings defaults;
        float& lane = i < 3 ? s.dstCameraPosition[i] : s.dstTargetPosition[i - 3];
        lane = i < 3 ? defaults.dstCameraPosition[i] : defaults.dstTargetPosition[i - 3];
        readFloat(value, -1000.0f, 1000.0f, lane);
      }
    }
    if (!table.nextLine()) break;
  }
}

std::string ViewUI::formatSettings(const ViewSettings& s) {
  std::string out;
  char line[128];
  const auto add = [&](const char* format, auto value) {
    std::snprintf(line, sizeof line, format, value);
    out += line;
  };
  add("ViewerMode\t%d\r\n", s.viewerMode);
  ViewSettings fitted;
  fitted.setInputText(s.inputText);
  out += "InputText\t" + quoteText(fitted.inputText) + "\r\n";
  add("DrawDebugGround\t%s\r\n", boolText(s.drawDebugGround));
  add("DrawDebugSky\t%s\r\n", boolText(s.drawDebugSky));
  add("DebugGroundCollision\t%s\r\n", boolText(s.debugGroundCollision));
  add("DrawGrid\t%s\r\n", boolText(s.drawGrid));
  add("GridWidth\t%f\r\n", static_cast<double>(s.gridWidth));
  add("GridBoxNumber\t%d\r\n", s.gridBoxNumber);
  add("DrawAxis\t%s\r\n", boolText(s.drawAxis));
  add("FitToTarget\t%s\r\n", boolText(s.fitToTarget));
  add("ResourceCameraMode\t%d\r\n", s.resourceCameraMode);
  add("CameraSpeed\t%f\r\n", static_cast<double>(s.cameraSpeed));
  add("CharaCameraMode\t%d\r\n", s.charaCameraMode);
  add("DisplayD2aInActualSize\t%s\r\n", boolText(s.displayD2aInActualSize));
  add("fitEfpToParent\t%s\r\n", boolText(s.fitEfpToParent));
  add("dstCameraPositionX\t%f\r\n", static_cast<double>(s.dstCameraPosition[0]));
  add("dstCameraPositionY\t%f\r\n", static_cast<double>(s.dstCameraPosition[1]));
  add("dstCameraPositionZ\t%f\r\n", static_cast<double>(s.dstCameraPosition[2]));
  add("dstTargetPositionX\t%f\r\n", static_cast<double>(s.dstTargetPosition[0]));
  add("dstTargetPositionY\t%f\r\n", static_cast<double>(s.dstTargetPosition[1]));
  add("dstTargetPositionZ\t%f\r\n", static_cast<double>(s.dstTargetPosition[2]));
  return out;
}

}  // namespace ovn
