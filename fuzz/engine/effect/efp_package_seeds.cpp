// Seeds of the effect package fuzz target: packages of each format version
// with every element, a loop, random bones and a throw block, and a package
// naming a missing effect.
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/efp_package_writer.h"

OVN_FUZZ_SEEDS(efp_package) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  const auto seed = [&seeds](const std::string& text) { seeds.emplace_back(text.begin(), text.end()); };
  for (const int version : {1, 3, 4}) {
    EfpPackageWriter w;
    w.version = version;
    w.loop = version == 4;
    w.loopStart = 2;
    w.loopEnd = 12;
    EfpNodeSpec first;
    first.endFrame = 8;
    first.parent = true;
    first.parentType = 5;
    first.parentNode = version < 4 ? "Bip01" : "0x1A2B";
    first.parentText = "label";
    first.parentFlags = 1;
    first.parentValue = 0;
    first.randomBones = {version < 4 ? "Bip01 Head" : "0x10", version < 4 ? "Bip01 Spine" : "0x20"};
    EfpNodeSpec second;
    second.file = "a.eff";
    second.startFrame = 3;
    second.endFrame = 3;
    second.rotationDegrees[1] = 90.0f;
    second.color[0] = 0.5f;
    EfpNodeSpec missing;
    missing.file = "missing.eff";
    missing.active = version == 1 ? 0 : 1;
    w.nodes = {first, second, missing};
    seed(w.text());
  }
  seed("<EffectSequencer version=\"4\"><EffectLine num=\"1\"/><Effect file=\"spark.eff\" active=\"1\"><Throw>"
       "<Frame start=\"5\" end=\"6\"/></Throw><Erase/><Frame start=\"0\" end=\"0\"/></Effect></EffectSequencer>");
  return seeds;
}
