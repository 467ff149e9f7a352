#pragma once
// The event picture script as text: the table EVENT_TEXTURE_DATABASE with a
// table CHnnn per character and the body and face picture arrays, each
// picture a table of its nine fields. Fields can be left out or replaced by
// any Lua expression, so a test shows the fault it guards against.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vask::test {

struct EventPicture {
  // (key, Lua expression) in the order written.
  std::vector<std::pair<std::string, std::string>> fields;

  EventPicture& without(const std::string& key);
  // Replaces (or adds) key's expression.
  EventPicture& with(const std::string& key, const std::string& luaExpression);
};

// A complete picture: BODY_ID body, TYPE_ID type, FILE_NAME file, and the
// eye and lip names file + "_eye_open", "_eye_half", "_eye_close",
// "_lip_open", "_lip_half", "_lip_close".
EventPicture eventPicture(const std::string& body, std::int32_t type, const std::string& file);

struct EventPictureCharacter {
  std::int32_t chara = 1;
  std::vector<EventPicture> bodies;  // "EVENT_2D_BODY"
  std::vector<EventPicture> faces;   // "EVENT_2D_FACE_BASE"
};

// text as a Lua string literal.
std::string luaQuote(const std::string& text);
// The script defining EVENT_TEXTURE_DATABASE; extra is appended as is.
std::string eventTextureScript(const std::vector<EventPictureCharacter>& characters, const std::string& extra = "");

}  // namespace vask::test
