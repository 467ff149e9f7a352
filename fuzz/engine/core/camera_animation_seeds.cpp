// Seeds of the camera animation fuzz target: whole files of the usual shape
// in both byte orders, with and without labels, and a few unusual trees.
#include "fuzz/seeds.h"
#include "tests/support/camera_animation_writer.h"

namespace {

using ovn::test::CameraAnimationSpec;
using ovn::test::CameraChunkWriter;

std::vector<CameraAnimationSpec> animations() {
  CameraAnimationSpec a;
  a.name = "seed_cam";
  a.frameRate = 30.0f;
  a.curves[0] = {{{0, 45}, {60, 50}}, 8};
  a.curves[1] = {{{0, 0, 1, 1, 1, 1}, {10, 5, 3, 3, 3, 3}, {20, 5, 1, 0, 0, 0}, {30, 9, 1, 1, 1, 1}}, 24};
  a.curves[2] = {{{0, 0, 0, 0, 18, 6}, {3, 3, 13.5f, 6, 0, 0}}, 26};
  a.curves[3] = {{{0, 0, 0, 0, -3, 3}, {3, 3, 3, 3, 3, 3}}, 24};
  a.curves[8] = {{{5, 1}}, 8};
  a.curves[12] = {{{0, 1}, {1, 1}}, 8};
  CameraAnimationSpec b;
  b.name = "b";
  b.curves[7] = {{{0, 100}, {120, -100}}, 8};
  return {a, b};
}

}  // namespace

OVN_FUZZ_SEEDS(camera_animation) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (bool bigEndian : {false, true}) {
    for (bool labelled : {false, true}) {
      seeds.push_back(ovn::test::writeCameraAnimationFile(animations(), bigEndian, labelled));
    }
    // A root without animations, and a sparse animation with missing groups.
    CameraChunkWriter empty(bigEndian);
    empty.chunk(0);
    empty.chunk(1);
    seeds.push_back(empty.finish());
    CameraChunkWriter sparse(bigEndian);
    sparse.chunk(0);
    sparse.chunk(1);
    sparse.chunk(1);
    sparse.animationPayload(animations()[1]);
    sparse.chunk(2);
    sparse.curvePayload(animations()[0].curves[1]);
    sparse.chunk(2);
    sparse.chunk(3);
    sparse.curvePayload(animations()[0].curves[2]);
    seeds.push_back(sparse.finish());
  }
  return seeds;
}
