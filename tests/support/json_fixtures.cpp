/*
 * Builds JSON text by plain string appends. The nesting builders write the openers level by level,
 * then the closers. jsonRecords passes one Lcg through its whole loop and into appendReal, so a
 * draw added, dropped or moved changes the values after it.
 */
#include "tests/support/json_fixtures.h"

#include <cstdio>

namespace ovn::test {

std::string nestedJsonArrays(std::uint32_t depth, bool closed) {
  std::string text(depth, '[');
  if (closed) text.append(depth, ']');
  return text;
}

std::string nestedJsonObjects(std::uint32_t depth) {
  std::string text;
  // Six bytes a level, five for the opener and one for its closer, plus the innermost pair: depth
  // 2 gives 14.
  text.reserve(std::uint64_t{depth} * 6 + 2);
  for (std::uint32_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "{}";
  text.append(depth, '}');
  return text;
}

namespace {

struct Lcg {
  std::uint32_t state;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat after short periods, and jsonRecords takes r
    // & 1 and small remainders.
    return state >> 8;
  }
};

void appendReal(std::string& out, Lcg& random, std::int32_t range) {
  char text[32];
  // range must be above zero, being part of the divisor. For 20 the draw 0..3999 becomes
  // -2000..1999, so -20.00 to 19.99.
  std::int32_t hundredths = static_cast<std::int32_t>(random.next() % (2u * range * 100u)) - range * 100;
  // Kept apart from the digits because -5 / 100 is 0, which would lose the minus of -0.05.
  const char* sign = hundredths < 0 ? "-" : "";
  std::int32_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  std::snprintf(text, sizeof(text), "%s%d.%02d", sign, magnitude / 100, magnitude % 100);
  out += text;
}

}  // namespace

std::string jsonRecords(std::uint64_t minBytes, std::uint32_t seed) {
  static const char* const kKinds[] = {"soldier", "archer", "knight", "mage", "beast", "golem"};
  Lcg random{seed};
  std::string out = "{\"version\":3,\"name\":\"records\",\"records\":[";
  char text[96];
  for (std::uint32_t id = 0; out.size() < minBytes; ++id) {
    if (id) out += ',';
    // One draw settles three fields: seed 1 first gives 3967065, hence "mage", level 46 and
    // hostile true.
    std::uint32_t r = random.next();
    std::snprintf(text, sizeof(text), "{\"id\":%u,\"kind\":\"%s\",\"name\":\"unit_%05u\",\"level\":%u,", id,
                  kKinds[r % 6], id, (r >> 4) % 99 + 1);
    out += text;
    out += "\"position\":[";
    appendReal(out, random, 1000);
    out += ',';
    appendReal(out, random, 1000);
    out += ',';
    appendReal(out, random, 100);
    out += "],\"speed\":";
    appendReal(out, random, 20);
    out += ",\"hostile\":";
    out += (r & 1) ? "true" : "false";
    out += ",\"leader\":null,\"stats\":{";
    std::snprintf(text, sizeof(text), "\"hp\":%u,\"attack\":%u,\"defense\":%u", random.next() % 10000,
                  random.next() % 500, random.next() % 500);
    out += text;
    out += "},\"drops\":[";
    std::uint32_t drops = random.next() % 4;
    for (std::uint32_t d = 0; d < drops; ++d) {
      if (d) out += ',';
      std::snprintf(text, sizeof(text), "%u", random.next() % 100000);
      out += text;
    }
    out += "],\"line\":\"Hold the \\\"gate\\\"!\\tThen\\nfall back.\"}";
  }
  out += "]}";
  return out;
}

}  // namespace ovn::test
