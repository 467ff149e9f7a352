// The point light and the lens flare accessories, checked through the
// render manager's light and lens-flare managers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/frame/render_manager.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/light/light_manager.h"
#include "game/stage/gadget/accessories_lens_flare.h"
#include "game/stage/gadget/accessories_point_light.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/accessory_fixture.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::accessories_light_test {
namespace {

using Vector4 = ovn::math::Vector4;

// One key block of a light record; colours empty gives an empty list.
struct KeyFields {
  // A default KeyFields is a steady white light of intensity 1: a duration of 0 never hands over
  // to the next key, and a period of 0 holds the intensity at b.
  std::vector<float> colours{1.0f, 1.0f, 1.0f};
  float duration = 0.0f;
  float period = 0.0f;
  float a = 0.0f;
  float b = 1.0f;
  // The light manager reports range as the near range and value as the far range, so a default key
  // reads back as 8 and 20.
  float range = 8.0f;
  float value = 20.0f;
};

// Builds gadgets from byte records laid out by hand and reads the results back from the render
// manager's light and lens-flare managers. The helpers run the gadget's set-up themselves, so a
// test gets a gadget that is already placed. Anything that placement reads, such as the group's
// transform, has to be set before the helper is called.
class AccessoriesLightTest : public AccessoryFixture {
protected:
  void SetUp() override {
    AccessoryFixture::SetUp();
    ovn::RenderManager::create();
    // Both pointers are borrowed from the render manager, which is why TearDown destroys it only
    // after its last use of flares_ and after the base fixture has finished.
    lights_ = ovn::RenderManager::getInstance()->lightManager_;
    flares_ = ovn::RenderManager::getInstance()->lensFlareManager_;
    ASSERT_NE(lights_, nullptr);
    ASSERT_NE(flares_, nullptr);
  }
  void TearDown() override {
    // The flares' textures hold loader cores: they go before the loader.
    flares_->clearFlares();
    flares_->publish();
    AccessoryFixture::TearDown();
    ovn::RenderManager::destroy();
  }

  // Fills a point light record: name at 0, position at 16, scale at 32, then up to three key
  // blocks. A key that is not passed leaves its block as newRecord made it, and keys past the
  // third are ignored.
  AccessoryRecord& lightRecord(const char* name, const std::vector<KeyFields>& keys, const Vector4& position = {}) {
    AccessoryRecord& record = newRecord(Accessories_PointLight::kRecordSize)
                                  .text(0, keep(name))
                                  .put(16, position)
                                  .put(32, Vector4{1.0f, 1.0f, 1.0f, 0.0f})
                                  .text(64, keep(""));
    // Each pair is the offset of a colour list's count and of its pointer. The six floats of the
    // key start 8 bytes after the pointer's offset: block 0 has its count at 76, pointer at 80 and
    // floats from 88 to 111, so block 1's count follows at 112. Its pointer is at 120, not 116, to
    // stay 8-byte aligned.
    const std::uint32_t blocks[3][2] = {{76, 80}, {112, 120}, {152, 160}};
    for (std::size_t k = 0; k < keys.size() && k < 3; ++k) {
      const KeyFields& key = keys[k];
      // The record stores only a pointer to the colours, so they are copied into colours_, which
      // lives as long as the fixture. Pointing at the caller's vector would dangle once a
      // temporary argument is gone.
      const std::vector<float>& colours = colours_.emplace_back(key.colours);
      const std::uint32_t at = blocks[k][1] + 8;
      record.list(blocks[k][0], blocks[k][1], colours.empty() ? nullptr : colours.data(),
                  static_cast<std::uint32_t>(colours.size()))
          .put(at, key.duration)
          .put(at + 4, key.period)
          .put(at + 8, key.a)
          .put(at + 12, key.b)
          .put(at + 16, key.range)
          .put(at + 20, key.value);
    }
    return record;
  }
  Accessories_PointLight* addLight(const char* name, const std::vector<KeyFields>& keys, const Vector4& position = {}) {
    const AccessoryRecord& record = lightRecord(name, keys, position);
    auto* light = new ("Gadget")
        Accessories_PointLight(group_, name, ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
    setUp(light);
    return light;
  }
  // Fills a lens flare record with fixed values that the tests compare against: the scale's x of
  // 3.5 comes back as the flare's size, the float at 104 as its fade time and the one at 112 as
  // its third parameter. The second texture name is always empty.
  Accessories_LensFlare* addFlare(const std::vector<float>& colours, const char* textureA, bool hidden = false) {
    const std::vector<float>& list = colours_.emplace_back(colours);
    AccessoryRecord& record = newRecord(Accessories_LensFlare::kRecordSize)
                                  .text(0, keep("ACS_FLARE"))
                                  .put(16, Vector4{1.0f, 50.0f, 2.0f, 0.0f})
                                  .put(32, Vector4{3.5f, 1.0f, 1.0f, 0.0f})
                                  .list(72, 80, list.empty() ? nullptr : list.data(),
                                        static_cast<std::uint32_t>(list.size()))
                                  .text(88, keep(textureA))
                                  .text(96, keep(""))
                                  .put(104, 0.25f)
                                  .put(108, 2.0f)
                                  .put(112, 3.0f);
    auto* flare = new ("Gadget")
        Accessories_LensFlare(group_, "ACS_FLARE", ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
    // Set between construction and setUp, so that the gadget already counts as hidden when it is
    // set up.
    flare->hiddenAtStart_ = hidden ? 1 : 0;
    setUp(flare);
    return flare;
  }
  // The red component of the light's colour: its intensity for a white key.
  float intensity(const Accessories_PointLight* light) const { return lights_->getLightColor(light->lightId_).x; }

  ovn::LightManager* lights_ = nullptr;
  ovn::LensFlareManager* flares_ = nullptr;
  // A std::list never moves its elements when it grows, so references and data pointers taken for
  // earlier records stay valid as more gadgets are added.
  std::list<std::vector<float>> colours_;
};

TEST_F(AccessoriesLightTest, TheNameChoosesHowManyKeysTheRecordGives) {
  struct Case {
    const char* name;
    std::size_t keys;
  };
  // Any name other than the three special ones gives one key, and the comparison is
  // case-sensitive: "point_light_2" counts as an ordinary name.
  for (const Case& c : {Case{"POINT_LIGHT_NONE", 0}, Case{"POINT_LIGHT_2", 2}, Case{"POINT_LIGHT_3", 3},
                        Case{"ACS_LAMP", 1}, Case{"point_light_2", 1}}) {
    // The record carries three filled key blocks in every case, so a difference in the count can
    // only come from the name.
    EXPECT_EQ(addLight(c.name, {{}, {}, {}})->keys_.size(), c.keys) << c.name;
  }
  KeyFields second;
  second.colours = {0.5f, 0.25f};  // blue missing
  second.duration = 0.5f;
  second.period = 2.0f;
  second.a = 1.0f;
  second.b = 3.0f;
  second.range = 12.0f;
  second.value = 40.0f;
  KeyFields black;
  black.colours = {};
  // A non-zero intensity beside the empty list shows that the black comes from the missing colours
  // and not from the intensity.
  black.b = 9.0f;
  Accessories_PointLight* light = addLight("POINT_LIGHT_3", {{}, second, black});
  const Accessories_PointLight::LightKey& k = light->keys_[1];
  EXPECT_EQ(k.colour.x, 0.5f);
  EXPECT_EQ(k.colour.y, 0.25f);
  EXPECT_EQ(k.colour.z, 0.0f);
  // Alpha is 1 though the list stops after green; only the missing blue falls back to 0.
  EXPECT_EQ(k.colour.w, 1.0f);
  EXPECT_EQ(k.duration, 0.5f);
  EXPECT_EQ(k.period, 2.0f);
  EXPECT_EQ(k.intensityA, 1.0f);
  EXPECT_EQ(k.intensityB, 3.0f);
  EXPECT_EQ(k.range, 12.0f);
  EXPECT_EQ(k.lightValue, 40.0f);
  EXPECT_EQ(light->keys_[2].colour.x, 0.0f);  // an empty list is black
  EXPECT_EQ(light->keys_[2].colour.z, 0.0f);
}

TEST_F(AccessoriesLightTest, PlacementLightsTheFirstKeyAtIntensityBWhichFollowsTheSwitches) {
  // The group's offset has to be in place before addLight, whose set-up places the light: 100 from
  // the group plus 1 from the record gives x = 101.
  group_->transform_.row[3] = {100.0f, 0.0f, 0.0f, 1.0f};
  KeyFields key;
  key.colours = {0.5f, 1.0f, 0.25f};
  key.b = 2.0f;
  Accessories_PointLight* light = addLight("ACS_LAMP", {key}, {1.0f, 2.0f, 3.0f, 0.0f});
  // An id of 0 means that the gadget holds no light.
  ASSERT_NE(light->lightId_, 0);
  const std::int32_t id = light->lightId_;
  EXPECT_EQ(lights_->getLightType(id), ovn::LIGHT_TYPE_POINT);
  EXPECT_EQ(lights_->getLightPosition(id).x, 101.0f);
  // The manager receives the key's colour multiplied by intensity b: (0.5, 1, 0.25) times 2 is (1,
  // 2, 0.5), with w at 0.
  const Vector4 colour = lights_->getLightColor(id);
  EXPECT_EQ(colour.x, 1.0f);
  EXPECT_EQ(colour.y, 2.0f);
  EXPECT_EQ(colour.z, 0.5f);
  EXPECT_EQ(colour.w, 0.0f);
  EXPECT_EQ(lights_->getLightRangeNear(id), 8.0f);
  EXPECT_EQ(lights_->getLightRangeFar(id), 20.0f);

  frame();
  EXPECT_TRUE(lights_->isLightEnabled(id));
  // Leaving the area only disables the light. It keeps its id, so the same id is queried again
  // after the area becomes active and the light has moved.
  light->areaActive_ = 0;
  frame();
  EXPECT_FALSE(lights_->isLightEnabled(id));
  light->areaActive_ = 1;
  // setPosition takes a world position: the group's offset of 100 is not added, and the light ends
  // at x = 5.
  light->setPosition({5.0f, 0.0f, 0.0f, 0.0f});
  frame();
  EXPECT_TRUE(lights_->isLightEnabled(id));
  EXPECT_EQ(lights_->getLightPosition(id).x, 5.0f);

  manager_->removeGroup(group_->id());
  frames(3);
  EXPECT_FALSE(lights_->hasLight(id));
}

TEST_F(AccessoriesLightTest, TwoKeysAlternateByTheirDurationsAndAKeyWithoutDurationStays) {
  struct Case {
    float second;
    std::vector<std::int32_t> keys;  // the current key after each 0.25 s frame
  };
  // A key hands over in the frame in which its time reaches its duration, and the time starts
  // again from 0. With 1.5 s and 0.25 s steps the sixth frame (index 5) switches to key 1; 0.5 s
  // later, at index 7, key 0 is back, and index 13 switches again. In the second case key 1 has no
  // duration and is never left.
  const Case cases[] = {
      {0.5f, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1}},
      {0.0f, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    KeyFields first;
    first.duration = 1.5f;
    KeyFields second;
    second.duration = c.second;
    Accessories_PointLight* light = addLight("POINT_LIGHT_2", {first, second});
    // Starts the sequence at a known time, since the expected lists count frames from 0. Steps of
    // 0.25 are exact in binary, so the sums meet 1.5 and 0.5 without rounding.
    light->keyTime_ = 0.0f;
    std::vector<std::int32_t> seen;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      light->execute(0.25f);
      seen.push_back(light->currentKey_);
    }
    EXPECT_EQ(seen, c.keys) << c.second;
  }
  // The first key has no duration here, so the second is not reached even after 20 steps, 5 s in
  // all.
  KeyFields endless;
  Accessories_PointLight* steady = addLight("POINT_LIGHT_2", {endless, {}});
  for (int i = 0; i < 20; ++i) steady->execute(0.25f);
  EXPECT_EQ(steady->currentKey_, 0);
}

TEST_F(AccessoriesLightTest, IntensitySwingsAlongTheSineAndIsClampedAtZero) {
  KeyFields swing;
  // The period covers half a sine wave, not a whole one. With a = 0 and b = 4 the intensity is 4 *
  // sin(pi * t / 2): 2.83 at 0.5 s, the peak of 4 at 1 s and 0 at 2 s. At 3 s the sine is -1, and
  // the -4 is clamped to 0.
  swing.period = 2.0f;
  swing.a = 0.0f;
  swing.b = 4.0f;
  Accessories_PointLight* light = addLight("ACS_LAMP", {swing});
  struct Step {
    float advance;
    float time;
    float expected;
  };
  light->keyTime_ = 0.0f;
  // advance is the step passed to execute, while time is the running sum and only labels a
  // failure. The first step of 0 evaluates the light at time 0 itself.
  for (const Step& s : {Step{0.0f, 0.0f, 0.0f}, Step{0.5f, 0.5f, 2.8284271f}, Step{0.5f, 1.0f, 4.0f},
                        Step{1.0f, 2.0f, 0.0f}, Step{1.0f, 3.0f, 0.0f}}) {
    light->execute(s.advance);
    EXPECT_NEAR(intensity(light), s.expected, 1e-4f) << "at " << s.time << " s";
  }
  // Without a period the intensity stays exactly at b whatever the time, hence the exact
  // comparison.
  KeyFields flat;
  flat.b = 3.0f;
  Accessories_PointLight* constant = addLight("ACS_LAMP", {flat});
  for (int i = 0; i < 3; ++i) {
    constant->execute(0.7f);
    EXPECT_EQ(intensity(constant), 3.0f);
  }
}

TEST_F(AccessoriesLightTest, AKeylessLightMakesNoLightUnlessAKeyIsAddedBeforeItsPlacement) {
  // The record does hold a key block, but this name makes the gadget ignore it.
  Accessories_PointLight* none = addLight("POINT_LIGHT_NONE", {{}});
  EXPECT_EQ(none->lightId_, 0);
  frames(3);
  none->execute(0.5f);
  EXPECT_FALSE(lights_->hasLight(1));

  // A light given its key in code before its placement (as the path wall
  // makes its own) shines with it; setKey replaces only keys it has.
  const AccessoryRecord& record = lightRecord("POINT_LIGHT_NONE", {});
  // The key count follows the name in the record, not the one passed to the constructor: "wall"
  // would give one key, and the addKey below would then make two.
  auto* made = new ("Gadget")
      Accessories_PointLight(group_, "wall", ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
  Accessories_PointLight::LightKey key;
  key.colour = {1.0f, 0.0f, 0.0f, 1.0f};
  key.intensityB = 5.0f;
  made->addKey(Accessories_PointLight::LightKey{});
  made->setKey(0, key);
  // Indices 1 and -1 lie outside the single key, so both calls change nothing; the size of 1 and
  // the red of 5 checked below confirm it.
  made->setKey(1, Accessories_PointLight::LightKey{});
  made->setKey(-1, Accessories_PointLight::LightKey{});
  // Set-up comes after the keys because it places the gadget, and a light is made at that point
  // only if a key exists.
  setUp(made);
  ASSERT_EQ(made->keys_.size(), 1u);
  ASSERT_NE(made->lightId_, 0);
  EXPECT_EQ(lights_->getLightColor(made->lightId_).x, 5.0f);
}

TEST_F(AccessoriesLightTest, AFlareRegistersOnceWhenFirstEnabledAndGoesWithTheGadget) {
  // Hidden at start, the flare is not registered however many frames pass; the first frame after
  // enabled_ is set registers it.
  Accessories_LensFlare* flare = addFlare({}, "lf_sun", true);
  frames(3);
  EXPECT_EQ(flare->flareId_, 0);
  EXPECT_TRUE(flares_->flares().empty());

  flare->enabled_ = 1;
  frame();
  ASSERT_EQ(flares_->flares().size(), 1u);
  const std::int32_t id = flare->flareId_;
  const ovn::LensFlare& entry = flares_->flares().at(id);
  EXPECT_EQ(entry.position_.y, 50.0f);
  EXPECT_EQ(entry.color_.x, 0.0f);  // no colour list: black
  EXPECT_EQ(entry.color_.w, 1.0f);
  EXPECT_EQ(entry.size_, 3.5f);
  EXPECT_EQ(entry.fadeTime_, 0.25f);
  EXPECT_EQ(entry.parameter3_, 3.0f);
  EXPECT_NE(entry.flareTextures_[0], nullptr);
  EXPECT_EQ(entry.flareTextures_[1], nullptr);  // an unnamed texture loads nothing

  // Disabling does not unregister the flare. Its entry stays under the same id, and
  // refreshPlacement still moves it: 10 from the group plus 1 from the record is 11.
  flare->enabled_ = 0;
  frames(2);
  EXPECT_EQ(flares_->flares().size(), 1u);
  group_->transform_.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
  flare->refreshPlacement();
  EXPECT_EQ(flares_->getFlarePosition(id).x, 11.0f);

  Accessories_LensFlare* coloured = addFlare({0.2f, 0.4f, 0.6f}, "");
  frame();
  EXPECT_EQ(flares_->getFlareColor(coloured->flareId_).z, 0.6f);
  // Removing the group takes both flares away, the disabled one as well as the coloured one.
  manager_->removeGroup(group_->id());
  frames(3);
  EXPECT_TRUE(flares_->flares().empty());
}

TEST_F(AccessoriesLightTest, ABundlesLightAndFlareRecordsBecomeTheirGadgets) {
  ovn::test::GadgetRecordWriter light(Accessories_PointLight::kRecordSize);
  // In a bundle, text and list fields hold indices instead of pointers: texts count into the
  // blob's texts, lists into its table. Key 0 takes three floats from element 0, key 1 one float
  // from element 3. The floats at 100 and 140 are the two keys' intensity b.
  light.u64(0, 0).u64(64, 1).u32(76, 3).u64(80, 0).f32(100, 2.0f).u32(112, 1).u64(120, 3).f32(140, 6.0f);
  ovn::test::GadgetRecordWriter flare(Accessories_LensFlare::kRecordSize);
  flare.u64(0, 0).u32(72, 2).u64(80, 0).u64(88, 1).u64(96, 2).f32(104, 0.5f);
  std::vector<std::uint8_t> colours(16, 0);
  // Both blobs use these four floats as their colour table. The flare's list of two from element 0
  // gives red 0.1 and green 0.2, and its blue stays 0 although the table goes on.
  const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.9f};
  std::memcpy(colours.data(), rgba, sizeof rgba);
  ovn::test::GadgetBlobSpec lights;
  lights.recordSize = Accessories_PointLight::kRecordSize;
  lights.records = {light.bytes()};
  lights.tables = {{4, 4, {}, colours}};
  lights.texts = {"POINT_LIGHT_2", ""};
  ovn::test::GadgetBlobSpec flares;
  flares.recordSize = Accessories_LensFlare::kRecordSize;
  flares.records = {flare.bytes()};
  flares.tables = {{4, 4, {}, colours}};
  flares.texts = {"ACS_FLARE", "lf_a", "lf_b"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "lit.gdt",
          ovn::test::writeBundle({{"POINT_LIGHT", ovn::test::writeGadgetBlob(lights)},
                                  {"LENS_FLARE", ovn::test::writeGadgetBlob(flares)}}));
  // The file is named relative to kGadgetFolder, under which it was added above.
  manager_->loadGadgetFile("A1", "lit.gdt");
  Accessories_PointLight* lamp = madeGadget<Accessories_PointLight>();
  Accessories_LensFlare* sun = madeGadget<Accessories_LensFlare>();
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(sun, nullptr);
  ASSERT_EQ(lamp->keys_.size(), 2u);
  EXPECT_EQ(lamp->keys_[0].colour.z, 0.3f);
  EXPECT_EQ(lamp->keys_[0].intensityB, 2.0f);
  EXPECT_EQ(lamp->keys_[1].colour.x, 0.9f);  // the list's fourth element
  EXPECT_EQ(lamp->keys_[1].colour.y, 0.0f);
  EXPECT_EQ(lamp->keys_[1].intensityB, 6.0f);
  EXPECT_EQ(sun->colour.y, 0.2f);
  EXPECT_EQ(sun->colour.z, 0.0f);  // a list of two
  EXPECT_STREQ(sun->textureB.c_str(), "lf_b");
  EXPECT_EQ(sun->flareValue1, 0.5f);
}

}  // namespace
}  // namespace vask::test::accessories_light_test
