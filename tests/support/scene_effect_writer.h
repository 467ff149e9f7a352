#pragma once
// Scene-effect (".sa") files: JSON text with a default record and
// optionally one record per area. A record holds group objects ("bloom",
// "godray", ... "wind") of keys.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

// A record naming every group and key of a scene-effect set (textures
// excepted), values varied by seed: colours as "r"/"g"/"b", the colour
// matrix rows raw, shadow slices an integer.
std::string sceneEffectRecord(std::uint32_t seed);

// A file: the default record under defaultKey, then "areas" with one object
// per entry ({"scene_effect_ps4": record}; an empty text gives an area
// object without a record). No "areas" member when the list is empty.
std::string sceneEffectFile(const std::string& defaultRecord, const std::vector<std::string>& areaRecords = {},
                            const char* defaultKey = "default_scene_effect_ps4");

}  // namespace ovn::test
