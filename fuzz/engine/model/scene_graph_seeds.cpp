// Seeds of the scene-graph fuzz target: a whole stream (strings, names,
// bones, effects, pass states, constant and sampler sets, materials,
// variations, a node), a stream with slot strings, and damaged ones.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/scene_stream_writer.h"

OVN_FUZZ_SEEDS(scene_graph) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s("hero"), s("hero_alt"));
  w.material(s("skin"), s("skin2"), 0, 0, 1, 1, 0);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("lit"), s("lit.fx"), kNoString, {s("p0"), kNoString, 0, s("vs"), s("ps"), s("rs")});
  w.constantSet({{s("color"), s("color_default")}});
  w.constantSet({});
  w.samplerSet({{s("diffuse"), s("hero_d.dds"), s("linear")}});
  w.samplerSet({});
  w.body.open("BONE").words({s("bones")});
  w.body.open("IMTX").floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}).close();
  w.body.chunk("BOIF", {s("root"), 0});
  w.body.close();
  w.variation(s("main"), {{s("body"), s("body2"), 0, s("stream"), 0, 0}, {s("lost"), kNoString, 1, s("x"), 9, 0}});
  w.body.open("NODE").raw(std::vector<std::uint8_t>(84, 0));
  w.body.open("INST").open("MESC").words({0, s("main")}).chunk("CLUS", {0, s("body"), 1}).close().close();
  w.body.close();
  w.body.chunk("BBOX", {0});
  seeds.push_back(w.bytes());

  // Slot strings first, then the list.
  const std::vector<std::string> slots = {"abc", "sixteen_chars_ok"};
  const std::vector<std::string> list = {"one", "two", "three"};
  ChunkWriter slotted;
  slotted.open("SCNE").raw(stringsChunk(3, &list, &slots, true)).chunk("DSNA", {0, 2}).close();
  seeds.push_back(slotted.bytes());

  // A child that runs past its parent, and a trailing empty chunk.
  SceneStreamWriter damaged;
  const std::uint32_t name = damaged.str("prim");
  damaged.body.open("VARI").words({0, name, 0, 0});
  damaged.body.header("PRIM", 64).words({0, name, name, 0, name, 0, 0});
  damaged.body.close();
  damaged.body.header("TRSP", 0);
  seeds.push_back(damaged.bytes());

  // A count far beyond the strings that exist.
  ChunkWriter counted;
  counted.open("SCNE").open("STRB").words({100000}).close().close();
  seeds.push_back(counted.bytes());
  return seeds;
}
