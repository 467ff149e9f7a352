#pragma once
// The event configuration tables of "resource/common/database/event" as
// keyed cell files (layout 9): the character table "CHARA_INITIAL_EVENT"
// (config_character.bin) and the replace-text table "STAGE_REPLACE_TEXT"
// (config.bin), one row per entry. The head node and field-of-view columns
// are written only when some row has them; a row without leaves its cell
// empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovn::test {

struct EventCharacterRow {
  std::int32_t charaId = 0;
  std::int32_t modelPattern = 0;
  std::int32_t configPattern = 0;
  float walkStep = 0.0f;
  std::string walkMotionCommand;
  std::optional<std::string> headNodeName;
  float cameraPosition[3] = {};
  float cameraTarget[3] = {};
  std::optional<float> cameraFov;
};

struct ReplaceTextRow {
  std::string stageId;
  std::string sourceTextId;
  std::string replaceTextId;  // column "dustTextId"
};

std::vector<std::uint8_t> eventCharacterConfigFile(const std::vector<EventCharacterRow>& rows);
std::vector<std::uint8_t> replaceTextConfigFile(const std::vector<ReplaceTextRow>& rows);

}  // namespace ovn::test
