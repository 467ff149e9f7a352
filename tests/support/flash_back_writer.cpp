/*
 * Builds both files of a flash-back in memory: an outer layout holding one reference, and the
 * sub-layout it names, with the labels and twenty picture slots. Both builders clamp their count,
 * lay the labels end to end from frame 0 and then derive display times from where "out" starts, so
 * the sections come before the objects. writeFlashBackFiles gives bare slots that are all shown
 * together; writeFlashBackScene times each slot to its label and adds a shade.
 */
#include "tests/support/flash_back_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {

FlashBackFiles writeFlashBackFiles(std::int32_t flsLabels) {
  // A count out of range is clamped, not refused: -3 leaves just "in" and "out", and 12 gives ten
  // labels.
  if (flsLabels < 0) flsLabels = 0;
  if (flsLabels > 10) flsLabels = 10;
  D2bLayout sub;
  sub.sections.push_back({"in", 0, 10});
  for (std::int32_t n = 1; n <= flsLabels; ++n) {
    sub.sections.push_back({"fls" + std::to_string(n), static_cast<std::uint32_t>(10 * n),
                            static_cast<std::uint32_t>(10 * n + 10)});
  }
  // With 3 labels "fls3" covers frames 30 to 40, so "out" runs from 40 to 50; with none it follows
  // "in" at 10.
  const auto outStart = static_cast<std::uint32_t>(10 * flsLabels + 10);
  sub.sections.push_back({"out", outStart, outStart + 10});
  std::uint16_t id = 1;
  for (std::int32_t n = 1; n <= 10; ++n) {
    for (const char* suffix : {"", "_eff"}) {
      D2bObject slot = d2bTexture(id++, "t_pic_" + std::to_string(n) + suffix, "", 0.0f, 0.0f, 64.0f, 64.0f);
      // Shown past the end of "out", so that the timeline holds every label.
      slot.dispEnd = static_cast<float>(outStart + 20);
      sub.objects.push_back(slot);
    }
  }
  return FlashBackFiles{writeD2bLayoutReferring({"he_flashback_10"}), writeD2b(sub)};
}

FlashBackFiles writeFlashBackScene(std::int32_t pictures) {
  if (pictures < 1) pictures = 1;
  if (pictures > 10) pictures = 10;
  constexpr std::uint32_t kIn = 15;
  constexpr std::uint32_t kPicture = 30;
  D2bLayout sub;
  sub.sections.push_back({"in", 0, kIn});
  for (std::int32_t n = 1; n <= pictures; ++n) {
    const auto start = kIn + kPicture * static_cast<std::uint32_t>(n - 1);
    sub.sections.push_back({"fls" + std::to_string(n), start, start + kPicture});
  }
  // For 3 pictures this is 15 + 30 * 3 = 105, where "fls3" ends, and "out" runs to 120.
  const auto outStart = kIn + kPicture * static_cast<std::uint32_t>(pictures);
  sub.sections.push_back({"out", outStart, outStart + kIn});
  // The screen darkens over "in", stays dark and clears over "out".
  D2bObject shade;
  shade.type = 2;
  shade.uniqueId = 1;
  shade.nameId = crc32String("t_shade");
  shade.dispEnd = static_cast<float>(outStart + kIn);
  const float box[5] = {0.0f, 0.0f, 1920.0f, 1080.0f, 10.0f};
  for (int c = 0; c < 5; ++c) shade.pos[c] = d2bValue(box[c]);
  // The two equal keys hold the shade at 170 between the labels; without the third it would start
  // clearing as soon as "in" ends.
  shade.color[0].keys = {{0, 0.0f, 0},
                         {static_cast<std::int32_t>(kIn), 170.0f, 0},
                         {static_cast<std::int32_t>(outStart), 170.0f, 0},
                         {static_cast<std::int32_t>(outStart + kIn), 0.0f, 0}};
  for (int c = 1; c < 4; ++c) shade.color[c] = d2bValue(0.0f);
  sub.objects.push_back(shade);
  // The shade holds id 1, so the slots take 2 to 21.
  std::uint16_t id = 2;
  for (std::int32_t n = 1; n <= 10; ++n) {
    const auto start = static_cast<float>(kIn + kPicture * static_cast<std::uint32_t>(n - 1));
    for (const char* suffix : {"", "_eff"}) {
      D2bObject slot = d2bTexture(id++, "t_pic_" + std::to_string(n) + suffix, "", 400.0f, 225.0f, 1120.0f, 630.0f);
      // The slots of no picture (the flash-back hides them) hold the
      // timeline past the end of "out".
      slot.dispStart = n <= pictures ? start : 0.0f;
      // With 3 pictures, slots 4 to 10 last from 0 to 130, past the end of "out" at 120.
      slot.dispEnd = n <= pictures ? start + kPicture : static_cast<float>(outStart + kIn + 10);
      if (suffix[0] != '\0') slot.color[0] = d2bValue(64.0f);
      sub.objects.push_back(slot);
    }
  }
  // The sub-layout shown whole (scale 1, opaque) while the scene lasts.
  D2bLayout scene;
  D2bObject reference = d2bReference(1, "he_flashback_10", "he_flashback_10");
  reference.dispEnd = static_cast<float>(outStart + kIn + 10);
  // Components 2 and 3 are a scale on a reference, where the shade above has its width and height.
  for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) reference.color[c] = d2bValue(255.0f);
  scene.objects.push_back(reference);
  return FlashBackFiles{writeD2b(scene), writeD2b(sub)};
}

std::string flashBackList(const std::vector<std::string>& names, char separator) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += separator;
    list += name;
  }
  return list;
}

}  // namespace ovn::test
