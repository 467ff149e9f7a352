#pragma once
// Small stage sets for tests and fuzz seeds: the stage list (a record file
// of "StageDataStruct" rows naming each stage's set) and a set file whose
// common table names the area description "<name>.la" and whose character
// table lists (record kind, character id) pairs; a set file whose area table
// lists (area resource name, side) pairs, any number of them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

// Where the stage set database looks for the set file of a stage.
std::string stageSetPath(const std::string& name);
std::vector<std::uint8_t> writeStageList(const std::vector<std::string>& names);
std::vector<std::uint8_t> writeStageSetFile(const std::string& name,
                                            const std::vector<std::pair<std::int32_t, std::int32_t>>& charas);
std::vector<std::uint8_t> writeStageAreaSetFile(const std::string& name,
                                                const std::vector<std::pair<std::string, std::int32_t>>& areas);

}  // namespace ovn::test
