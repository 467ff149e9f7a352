/*
 * Builds Lua source text for a table of pictures grouped by character. A picture is an ordered
 * list of keys and Lua expressions, which eventPicture fills and a caller may then edit through
 * with and without. eventTextureScript copies those expressions out unquoted, so literal text has
 * to pass through luaQuote first.
 */
#include "tests/support/event_texture_script_writer.h"

#include <cstdio>

namespace vask::test {

EventPicture& EventPicture::without(const std::string& key) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it->first == key) {
      fields.erase(it);
      break;
    }
  }
  return *this;
}

// A known key keeps its position and only its expression changes; a new key goes last.
EventPicture& EventPicture::with(const std::string& key, const std::string& luaExpression) {
  for (auto& field : fields) {
    if (field.first == key) {
      field.second = luaExpression;
      return *this;
    }
  }
  fields.emplace_back(key, luaExpression);
  return *this;
}

EventPicture eventPicture(const std::string& body, std::int32_t type, const std::string& file) {
  EventPicture picture;
  picture.with("BODY_ID", luaQuote(body)).with("TYPE_ID", std::to_string(type)).with("FILE_NAME", luaQuote(file));
  const char* const suffixes[][2] = {{"EYE_OPEN", "_eye_open"}, {"EYE_HALF", "_eye_half"},
                                     {"EYE_CLOSE", "_eye_close"}, {"LIP_OPEN", "_lip_open"},
                                     {"LIP_HALF", "_lip_half"},   {"LIP_CLOSE", "_lip_close"}};
  for (const auto& suffix : suffixes) picture.with(suffix[0], luaQuote(file + suffix[1]));
  return picture;
}

std::string luaQuote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      // Lua reads at most three decimal digits after the backslash, so padding to three keeps a
      // following digit separate: a newline before "5" becomes \0105, read as byte 10 and then
      // "5". Bytes from 127 up take this path too, which keeps the script ASCII.
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\%03u", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

namespace {

void writePictures(std::string& out, const char* kind, const std::vector<EventPicture>& pictures) {
  // An empty list writes no key at all, so the script sees nil there and not an empty table.
  if (pictures.empty()) return;
  out += "    ";
  out += kind;
  out += " = {\n";
  for (const EventPicture& picture : pictures) {
    out += "      {";
    for (const auto& field : picture.fields) out += " " + field.first + " = " + field.second + ",";
    out += " },\n";
  }
  out += "    },\n";
}

}  // namespace

std::string eventTextureScript(const std::vector<EventPictureCharacter>& characters, const std::string& extra) {
  std::string out = "EVENT_TEXTURE_DATABASE = {\n";
  for (const EventPictureCharacter& character : characters) {
    char name[16];
    std::snprintf(name, sizeof(name), "CH%03d", static_cast<int>(character.chara));
    out += "  ";
    out += name;
    out += " = {\n";
    writePictures(out, "EVENT_2D_BODY", character.bodies);
    writePictures(out, "EVENT_2D_FACE_BASE", character.faces);
    out += "  },\n";
  }
  out += "}\n";
  // Being placed after the closing brace, extra runs once the table exists and can change it.
  return out + extra;
}

}  // namespace vask::test
