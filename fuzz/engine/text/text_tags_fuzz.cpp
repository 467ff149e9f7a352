// A tagged text and a player's name through the tags: the name as the name
// tag inserts it, the text converted by all the game's tags and laid out,
// measured and drawn a frame as a message draws its runs. Input: one byte,
// the name's length in UTF-16 units, the name's units, then the text's
// units (little-endian).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace {

ovn::SimpleStringWide playerName_;

bool playerNames(ovn::SimpleStringWide& given, ovn::SimpleStringWide& family) {
  given = playerName_;
  family = playerName_;
  return true;
}

ovn::TextTagHelper* setUp() {
  ovn::Font::create();
  ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance();
  tags->registerSystemSupportTag();
  // The database registers the game's tags as it starts loading.
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  texts->requestLoad();
  texts->updateLoading();
  using namespace ovn;
  constexpr const char* kTag = "fuzz";
  const float size[2] = {16.0f, 16.0f};
  const float offset[2] = {0.0f, 0.0f};
  TextTagHelper::addTag(makeTextTag<TextTagIcon>(kTag, u"coin", "no_such_icon", size, offset, "loop", 1.0f));
  TextTagGameQueries queries;
  queries.playerNames = &playerNames;
  queries.advanceRequest = [] { return true; };
  installTextTagGameQueries(queries);
  return tags;
}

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
  static ovn::TextTagHelper* tags = setUp();
  if (size == 0) return 0;
  const std::size_t nameBytes = std::min<std::size_t>(std::size_t{data[0]} * 2, size - 1);
  playerName_.assignCStr(units(data + 1, nameBytes, 256).data());
  const std::vector<char16_t> text = units(data + 1 + nameBytes, size - 1 - nameBytes, 4096);

  ovn::D2aMessage message(nullptr, 1, false);
  message.textScale[0] = 20.0f;
  message.textScale[1] = 16.0f;
  ovn::TextRunList runs;
  ovn::layoutText(nullptr, runs, ovn::SimpleStringWide(text.data()), message, ovn::TextBox{200.0f, -1.0f});
  float width = 0.0f;
  float height = 0.0f;
  ovn::measureLayout(nullptr, runs, message, width, height);
  tags->resetTags();
  for (int frame = 0; frame < 2; ++frame) {
    tags->update(1.0f / 30.0f);
    ovn::TextRunInfo info;
    info.scale = 1.0f;
    for (std::uint32_t i = 0; i < runs.size(); ++i) {
      info.runIndex = i;
      ovn::TextDrawState state;
      state.size = 20.0f;
      state.height = 16.0f;
      state.color[3] = 1.0f;
      const auto count = static_cast<std::uint32_t>(runs.size());
      tags->prepareRun(&state, &info, runs[i], runs.data(), count, 1.0f / 30.0f);
      if (tags->checkWaiting(1.0f / 30.0f, runs[i], runs.data(), count, &info)) break;
      tags->drawRun(1.0f / 30.0f, &state, &info, runs[i], nullptr);
    }
  }
  return 0;
}
