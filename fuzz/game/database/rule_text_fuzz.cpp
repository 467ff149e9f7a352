// The database text parsers over arbitrary text: rule times (seconds and
// {minutes, seconds}), condition type and result rank names. The bytes are
// taken up to their first NUL, as the databases read their texts.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "game/database/game_rule_db.h"
#include "game/database/side_mission_db.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  const std::string text(reinterpret_cast<const char*>(data), size);
  float out[2] = {7.0f, 7.0f};
  const float seconds = vask::parseRuleTime(text.c_str(), out);
  require(!std::isnan(seconds) && !std::isnan(out[0]) && !std::isnan(out[1]));
  // Whole seconds: below a minute they are all seconds.
  if (text.find(':') == std::string::npos && seconds >= 0.0f && seconds < 60.0f) require(out[0] == 0.0f);
  require(vask::parseRuleTime(text.c_str()) == seconds);
  const std::int32_t type = vask::sideMissionConditionType(text.c_str());
  require(type >= 0 && type <= 16);
  const std::int32_t category = vask::sideMissionCategory(type);
  require(category >= 0 && category <= 8);
  const std::int32_t rank = vask::sideMissionResultRank(text.c_str());
  require(rank >= 0 && rank <= 4);
  return 0;
}
