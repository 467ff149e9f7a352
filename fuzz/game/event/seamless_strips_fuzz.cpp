// Messages of any UTF-16 through the boss caption's name split and the
// battle message's strips. The input: a byte of flags (bit 0 the enemy's
// colours, bit 1 language 1 instead of 0, bit 2 a double-line message
// instead of a single-line one, bits 3 to 7 the frames' step in 1/240 s),
// then units in pairs of bytes, low byte first, a zero unit ending the
// first line, the second line and then the name (missing parts are empty).
// The name split keeps every unit but the separators and reports the split
// exactly when there is a separator. The body takes the text as the message
// the flags pick, plays it for up to 60 frames (opened for 30, closed for
// 30, each direction ending early once a frame has run with every strip
// still), updated and drawn, over vertex buffers of exactly the window's sizes
// (102, 114, 114 and 60 vertices): nothing may be written past them, the
// element counts follow the text, and the frames allocate nothing (the
// engine's count of the thread's blocks).
//
// Heavy input: up to 60 frames of up to thousands of animated elements
// each (a 10 KB line is 5,120 characters and as many tiles), drawn.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "fuzz/check.h"
#include "game/event/view/d2a_encounter_telop.h"
#include "game/event/view/seamless_strips.h"

namespace {

using ovn::fuzz::require;

bool isSeparator(char16_t unit) { return unit == u'\u30FB' || unit == u'\n'; }

OVN_FUZZ_UNTRACED void checkSplit(const std::vector<char16_t>& name) {
  ovn::SimpleStringWide upper, lower;
  const bool split = vask::D2aEncounterTelop::splitName(name.data(), upper, lower);
  std::uint64_t separators = 0, first = name.size() - 1;
  for (std::uint64_t i = 0; i + 1 < name.size(); ++i) {
    if (!isSeparator(name[i])) continue;
    if (separators++ == 0) first = i;
  }
  require(split == (separators > 0));
  // A string's length is counted on each call: taken once, the check stays
  // linear in the name.
  const std::uint64_t upperLength = upper.length();
  const std::uint64_t lowerLength = lower.length();
  require(upperLength == first);
  require(upperLength + lowerLength + separators == name.size() - 1);
  const char16_t* units = lower.c_str();
  for (std::uint64_t i = 0; i < lowerLength; ++i) require(!isSeparator(units[i]));
}

ovn::DrawHelper* drawHelper() {
  static ovn::DrawHelper* helper = [] {
    ovn::DrawHelper::create();
    ovn::DrawHelper* made = ovn::DrawHelper::getInstance();
    if (made) made->init(256 * 1024, 4 * 1024 * 1024);
    return made;
  }();
  return helper;
}

// The window's buffers, of exactly its sizes: a write past one is a finding.
struct Buffers {
  Buffers() {
    require(b[0].allocate(vask::SeamlessSingleLineStrip::kVertices, "fuzz"));
    require(b[1].allocate(vask::SeamlessDoubleLineStrip::kVerticesPerLine, "fuzz"));
    require(b[2].allocate(vask::SeamlessDoubleLineStrip::kVerticesPerLine, "fuzz"));
    require(b[3].allocate(vask::SeamlessNameStrip::kVertices, "fuzz"));
  }
  vask::BoxDrawParam b[4];
};

void wire(vask::SeamlessMessageBody& body, Buffers& buffers) {
  body.single().setBuffer(&buffers.b[0]);
  body.doubleLine().setBuffers(&buffers.b[1], &buffers.b[2]);
  body.name().setBuffer(&buffers.b[3]);
  vask::SeamlessStripBase* strips[] = {&body.single(), &body.doubleLine(), &body.name()};
  for (vask::SeamlessStripBase* strip : strips) strip->setAngle(vask::SeamlessStripBase::kWindowAngle);
}

OVN_FUZZ_UNTRACED void checkFinite(const vask::BoxDrawParam& buffer) {
  for (std::uint32_t v = 0; v < buffer.count(); ++v)
    require(std::isfinite(buffer.cube.positions[v][0]) && std::isfinite(buffer.cube.positions[v][1]));
}

// Whether no later frame of the direction changes anything: the sequence
// has nothing left to start and every element of every strip has finished
// (shown, or gone), so that each further update skips all of them and each
// draw queues what the last one did.
bool isStill(const vask::SeamlessMessageBody& body) {
  return body.sequenceState() == vask::SeamlessMessageBody::kStateIdle && body.single().isAllFinished() &&
         body.doubleLine().isAllFinished() && body.name().isAllFinished();
}

// Up to 30 frames each way; true when they allocated nothing. A direction
// ends after the first frame that began still: the frames after it would
// repeat it exactly (the same calls, the same vertices), so they reach no
// code it did not.
bool play(vask::SeamlessMessageBody& body, float step, ovn::DrawHelper* helper) {
  std::uint64_t blocks = 0;
  for (const std::int32_t direction :
       {vask::SeamlessMessageBody::kDirectionOpen, vask::SeamlessMessageBody::kDirectionClose}) {
    body.startSequence(direction);
    for (int frame = 0; frame < 30; ++frame) {
      const bool still = isStill(body);
      const std::uint64_t before = ovn::memory::threadAllocationCount();
      body.update(step);
      body.draw();
      blocks += ovn::memory::threadAllocationCount() - before;
      if (helper) helper->swap();
      if (still) break;
    }
  }
  return blocks == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Measured widths without glyphs (half the size up to U+00FF, the size
  // above), so language 1 lays out by width.
  static const bool ready = [] {
    ovn::Font::create();
    return true;
  }();
  (void)ready;
  ovn::DrawHelper* helper = drawHelper();
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::vector<char16_t> parts[3];
  std::size_t part = 0;
  for (std::size_t i = 1; i + 1 < size && part < 3; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) {
      ++part;
      continue;
    }
    parts[part].push_back(unit);
  }
  for (std::vector<char16_t>& p : parts) p.push_back(0);
  checkSplit(parts[2]);

  const std::int32_t language = ovn::getLanguageIndex();
  ovn::setLanguageIndex((flags & 2) ? 1 : 0);
  const std::int32_t mode = flags & 1;
  const float step = static_cast<float>(1 + (flags >> 3)) / 240.0f;
  Buffers buffers;
  vask::SeamlessMessageBody body;
  wire(body, buffers);
  const std::uint64_t lengths[3] = {parts[0].size() - 1, parts[1].size() - 1, parts[2].size() - 1};

  if ((flags & 4) == 0) {
    body.setSingleLine(mode, parts[0].data(), parts[2].data());
    require(body.single().text().length() == lengths[0]);
    if ((flags & 2) == 0) require(body.single().tiles().count() == lengths[0]);
  } else {
    body.setDoubleLine(mode, parts[0].data(), parts[1].data(), parts[2].data());
    require(!body.single().isVisible());
    require(body.doubleLine().characters(1).count() == lengths[1]);
  }
  require(body.name().characters().count() == lengths[2] + 1);
  require(play(body, step, helper));
  for (const vask::BoxDrawParam& buffer : buffers.b) checkFinite(buffer);

  // A fresh body, as the window resets its own.
  body = vask::SeamlessMessageBody();
  require(body.single().tiles().count() == 0 && body.mode() == -1);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
  return 0;
}
