// Seeds of event_texture_script: scripts from the picture script writer
// (bodies and faces, a picture lacking a field, converted values, values
// that are no table, the costume's own body id), a script that errors after
// its table and one that never ends.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/event_texture_script_writer.h"

namespace {

ovn::fuzz::Seed seed(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

}  // namespace

OVN_FUZZ_SEEDS(event_texture_script) {
  using vask::test::eventPicture;
  using vask::test::eventTextureScript;
  const std::string pictures = eventTextureScript(
      {{1, {eventPicture("0", 1, "ch001_body"), eventPicture("ch001_c01", 2, "ch001_c01")}, {eventPicture("0", 1, "ch001_face")}},
       {5,
        {eventPicture("0", 3, "a"), eventPicture("0", 4, "b").without("LIP_HALF"), eventPicture("00", 5, "c")},
        {eventPicture("x", 2, "f").with("TYPE_ID", "'7'").with("FILE_NAME", "12").with("EYE_OPEN", "{}")}},
       {302, {eventPicture("0", 1, "master")}, {}}});
  return {
      seed(pictures),
      seed(pictures + "EVENT_TEXTURE_DATABASE.CH002 = 'text'\n"
                      "EVENT_TEXTURE_DATABASE.CH003 = { EVENT_2D_BODY = { 1, false, {} } }\n"),
      seed(eventTextureScript({{17, {}, {eventPicture("0", 9, "only_face")}}})),
      seed(pictures + "error('after the table')"),
      seed(pictures + "local n = 0 while true do n = n + 1 end"),
      seed("local t = {} for i = 1, 10 do t[i] = { BODY_ID = tostring(i), TYPE_ID = i, FILE_NAME = 'f' .. i,\n"
           "  EYE_OPEN = 'e', EYE_HALF = 'e', EYE_CLOSE = 'e', LIP_OPEN = 'l', LIP_HALF = 'l', LIP_CLOSE = 'l' } end\n"
           "EVENT_TEXTURE_DATABASE = { CH010 = { EVENT_2D_BODY = t, EVENT_2D_FACE_BASE = t } }\n"),
  };
}
