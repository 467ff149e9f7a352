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

// A record of the 3D events' "AEventConfig" table (event_ex.bin): an event
// file name and its flag (nonzero: the event keeps its subtitles).
struct EventExRow {
  std::string eventFileName;
  std::uint8_t flag = 0;
};

std::vector<std::uint8_t> eventCharacterConfigFile(const std::vector<EventCharacterRow>& rows);
std::vector<std::uint8_t> replaceTextConfigFile(const std::vector<ReplaceTextRow>& rows);
// event_ex.bin in the record layout (version 10): "AEventConfig" of 16-byte
// records, the name's text reference then the flag in an 8-byte field.
std::vector<std::uint8_t> eventExConfigFile(const std::vector<EventExRow>& rows);
// config_event_3d.bin: "EVENT3D_MODELSEQ_CONFIG" without rows.
std::vector<std::uint8_t> event3dConfigFile();

}  // namespace ovn::test
