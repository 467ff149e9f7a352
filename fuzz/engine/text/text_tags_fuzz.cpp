// Tagged texts through the tags, as a message object draws them. The first
// byte picks the input's kind:
// 0: a player's name and a text: one byte, the name's length in UTF-16
//    units, the name's units, then the text's units (little-endian); the
//    text converted by all the game's tags, laid out, measured and drawn
//    two frames by a message with the name in its name tags;
// 1: an icon table (icon_tag_config.csv) read into the registry, then a
//    text of its icons drawn.
// Each input gets a registry of its own, so icons never pile up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace {

ovn::SimpleStringWide playerName_;

bool playerNames(ovn::SimpleStringWide& given, ovn::SimpleStringWide& family) {
  given = playerName_;
  family = playerName_;
  return true;
}

template <class V>
void firstKey(ovn::D2aKeyList<V>& channel, const V& value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// A layout with one message object, set up once.
struct Layout {
  Layout() {
    ovn::Font::create();
    ovn::TextTagGameQueries queries;
    queries.playerNames = &playerNames;
    queries.advanceRequest = [] { return true; };
    ovn::installTextTagGameQueries(queries);
    data.reserveObjects(0, 1, 0, 0, 0, 0, 0, 0, false);
    message = static_cast<ovn::D2aMessage*>(data.createObject(ovn::D2aCommon::kTypeMessage, 1));
    const float position[5] = {0.0f, 0.0f, 20.0f, 16.0f, 0.0f};
    for (int c = 0; c < 5; ++c) firstKey(message->varPos.channels[c], position[c]);
    for (int c = 0; c < 4; ++c) firstKey(message->varColor.channels[c], 255.0f);
    message->wnd_x = 200.0f;
    message->wnd_y = 100.0f;
  }
  void draw(const char16_t* text) {
    message->clearLayoutCache();
    firstKey(message->varString.channels[0], ovn::SimpleStringWide(text));
    data.variables.evaluateAll(0.0f);
    for (int frame = 0; frame < 2; ++frame) {
      ovn::TextTagHelper::instance()->update(1.0f / 30.0f);
      message->draw(1.0f / 30.0f);
    }
  }
  ovn::D2aData data;
  ovn::D2aMessage* message = nullptr;
};

std::vector<char16_t> units(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  std::vector<char16_t> text;
  for (std::size_t i = 0; i + 1 < size && text.size() < limit; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  text.push_back(0);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Layout layout;
  if (size < 2) return 0;
  ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance();
  tags->registerSystemSupportTag();
  ovn::TextDatabaseSystem::registerGameTags();
  const std::uint8_t* body = data + 1;
  const std::size_t bodySize = size - 1;
  if (data[0] == 1) {
    tags->loadIconTable(reinterpret_cast<const char*>(body), bodySize);
    layout.draw(u"<fade>a<icon/coin>b<icon/></icon><icon/\u00e9></fade>");
  } else {
    const std::size_t nameBytes = std::min<std::size_t>(std::size_t{body[0]} * 2, bodySize - 1);
    playerName_.assignCStr(units(body + 1, nameBytes, 256).data());
    const float iconSize[2] = {16.0f, 16.0f};
    const float offset[2] = {0.0f, 0.0f};
    ovn::TextTagHelper::addTag(
        ovn::makeTextTag<ovn::TextTagIcon>("fuzz", u"coin", "no_such_icon", iconSize, offset, "loop", 1.0f));
    layout.draw(units(body + 1 + nameBytes, bodySize - 1 - nameBytes, 4096).data());
  }
  ovn::TextTagHelper::destroyInstance();
  return 0;
}
