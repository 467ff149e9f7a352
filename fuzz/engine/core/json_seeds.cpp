// Seeds of the JSON fuzz target: records of every kind of value, the lenient
// dialect's comments, trailing commas and escapes, numbers of every form, and
// nesting at and past the depth limit.
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"
#include "tests/support/json_fixtures.h"

namespace {

ovn::fuzz::Seed seed(const std::string& text) {
  ovn::test::ByteWriter writer;
  writer.text(text);
  return writer.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(json) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(seed(ovn::test::jsonRecords(1500, 3)));
  seeds.push_back(seed("\xEF\xBB\xBF/* settings */\n{\n\t// speed\n\t\"speed\": 1.5,\n\t\"list\": [1, 2, ],\n}\n"));
  seeds.push_back(seed("[\"tab\\there\", \"q\\\"\\'\\\\\", \"keep \\/ \\u0041\", \"raw\ttab\"]"));
  seeds.push_back(seed("[007, -0.5, .5, 0.126, 3.0, +5, 1e3, 2.5E-1, -1.5e+2, e5, 3.4028235e38, 16777217]"));
  seeds.push_back(seed("{\"a\":1,\"a\":{\"b\":[true,false,null]},\"c\":\"\"}"));
  seeds.push_back(seed("[1 2]"));
  seeds.push_back(seed("[\"open"));
  seeds.push_back(seed(ovn::test::nestedJsonArrays(512)));
  seeds.push_back(seed(ovn::test::nestedJsonObjects(600)));
  return seeds;
}
