/*
 * Turns program descriptions into JSON text by plain string joining, and supplies two ready-made
 * programs to feed it. The writer passes over the list twice: first for the index of comments and
 * names, then for one token array per program, keyed by the same name. Nothing is parsed or
 * checked on the way, so the output is valid JSON only if the names, comments and tokens already
 * are.
 */
#include "tests/support/camera_command_list_writer.h"

namespace ovn::test {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string writeCameraCommandList(const std::vector<CameraProgramSpec>& programs) {
  std::string text = "{\"comlist\": [";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (i) text += ", ";
    text += "{\"comment\": " + quoted(programs[i].comment) + ", \"name\": " + quoted(programs[i].name) + "}";
  }
  text += "]";
  for (const CameraProgramSpec& program : programs) {
    // The index entry above has already been written, so the list still names a program that has
    // no array.
    if (program.omitProgram) continue;
    // The leading comma always has the index before it, so an empty list still closes properly as
    // {"comlist": []}.
    text += ",\n" + quoted(program.name) + ": [";
    for (std::size_t i = 0; i < program.tokens.size(); ++i) {
      if (i) text += ", ";
      // Tokens go in verbatim: keywords must bring their own quotes, while numbers and booleans
      // stay bare.
      text += program.tokens[i];
    }
    text += "]";
  }
  return text + "}\n";
}

std::vector<CameraProgramSpec> sampleCameraPrograms() {
  CameraProgramSpec orbit;
  orbit.comment = "orbit around the target";
  orbit.name = "ORBIT";
  // Values follow their keyword as separate array elements, so this starts as "FOV", 0.7,
  // "LENGTH", 4, and TAROFS is followed by three numbers. Splitting or dropping one element would
  // shift the meaning of what comes after it.
  orbit.tokens = {quoted("FOV"), "0.7", quoted("LENGTH"), "4", quoted("TAROFS"), "0", "1.2", "0",
                  quoted("ROTX"), "-10", quoted("ROTY"), "30", quoted("ROTZ"), "0",
                  quoted("SET_DELAY"), "0.5", "0.5", quoted("ENEMYCULLING"), "true",
                  quoted("EASE_QUART_INOUT"), quoted("MOVE_ROTY"), "120", quoted("MOVE_LENGTH"), "6",
                  quoted("MOVE_TAROFS"), "0", "1.5", "0", quoted("MOVE_FOV"), "0.9", quoted("MOVE_ROTX"), "-20",
                  quoted("MOVE_ROTZ"), "5", quoted("PLAY"), "1",
                  quoted("EASE_QUART_OUT"), quoted("ADD_MOVE_ROTY"), "-45", quoted("ADD_MOVE_LENGTH"), "-1",
                  quoted("ADD_MOVE_TAROFS"), "0", "0.2", "0", quoted("ADD_MOVE_FOV"), "0.1",
                  quoted("ADD_MOVE_ROTX"), "5", quoted("ADD_MOVE_ROTZ"), "-5", quoted("PLAY"), "0.5",
                  quoted("EASE_QUINT_INOUT"), quoted("ADD_FOV"), "2", quoted("ADD_LENGTH"), "0.5",
                  quoted("ADD_TAROFS"), "0", "0", "0.1", quoted("ADD_ROTX"), "1", quoted("ADD_ROTY"), "1",
                  quoted("ADD_ROTZ"), "1", quoted("EASE_QUAD_IN"), quoted("ZROT_TYPE"), "1",
                  quoted("START_COLLISION_CHECK"), "0", "1", "0", "0", "1", "-3", "-1",
                  quoted("COLLCHECK"), "false", quoted("COLL_START_CHECK"), "1", "2", quoted("ZOOM"), "1",
                  quoted("BLURON"), quoted("BLUROFF"), quoted("EXITBLEND"), "true", "0.25",
                  quoted("EASE_DEFAULT"), quoted("PLAY"), "0.25", quoted("ENEMYCULLING"), "false",
                  quoted("END")};
  CameraProgramSpec rail;
  rail.comment = "rail past the target";
  rail.name = "RAIL";
  // "Spine0" is quoted like a keyword but is the value after TARGET_NODE. Three SPLINE_POINT
  // entries come before SPLINE_PLAY, and FREEZE and POSITION_FREEZE each appear with both true and
  // false.
  rail.tokens = {quoted("DIRLOCK"), quoted("TARGET_NODE"), quoted("Spine0"), quoted("TARGET_FREEZE"), "true",
                 quoted("SPLINE_POINT"), "-3", "1", "-4", quoted("SPLINE_POINT"), "0", "2", "-5",
                 quoted("SPLINE_POINT"), "3", "1", "-4", quoted("SPLINE_PLAY"), "1",
                 quoted("SPLINE_KEEP"), "0.5", quoted("POSITION_FREEZE"), "true", quoted("FREEZE"), "true",
                 quoted("PLAY"), "0.2", quoted("FREEZE"), "false", quoted("BLENDRESET"),
                 quoted("SPLINE_RESET"), quoted("DIRUNLOCK"), quoted("POSITION_FREEZE"), "false",
                 quoted("PLAY"), "0.2", quoted("END")};
  return {orbit, rail};
}

}  // namespace ovn::test
