// The help bar over the sample tree's layouts with any message and any
// key-help text (UTF-16, the input's bytes in pairs, low byte first; the
// message ends at the first 0 unit, the key help at the second, tags may be
// cut off anywhere): the key help is read from the text database through
// setKeyHelpById and the message set with setHelpMessage, the bar opens,
// then up to 300 frames of scroll and draw, each frame's step picked by the
// rest of the input (its time step up to one second, a restart of the
// marquee, a key help of a dialog kind and the restore of the saved state),
// and past the bytes steps of a second until the marquee has come round
// once or stands still. The
// marquee stays in one of its four states at a finite position, the widths
// stay finite and not negative, and no character is read or drawn past
// the message.
//
// Heavy input: up to 300 frames, each walking every character of the message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "platform/file/file.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/help_bar_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

// Longer messages only repeat what the first characters show.
constexpr std::size_t kMaxUnits = 512;
constexpr int kFrames = 300;
constexpr const char* kKeyHelpKey = "FUZZ_KEYHELP";
// Past the bytes each frame is a step of a second and nothing else.
constexpr std::uint8_t kTailStep = 0x0F;
constexpr int kStillFrames = 4;

// The frames past the bytes go on only while they can show something new:
// until the marquee has come round once (from its re-entry back to its
// move, after which it repeats), or while it stands still (a message that
// fits, or none) for kStillFrames seconds, longer than the start wait.
struct Tail {
  bool over(std::int32_t state, float x) {
    if (state == vask::D2AScrollInfo::kScrollEnter) entered = true;
    if (entered && state == vask::D2AScrollInfo::kScrollMove) return true;
    still = state == lastState && x == lastX ? still + 1 : 0;
    lastState = state;
    lastX = x;
    return still >= kStillFrames;
  }
  bool entered = false;
  std::int32_t lastState = -1;
  float lastX = 0.0f;
  int still = 0;
};

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(1024 * 1024, 8 * 1024 * 1024);
    ovn::Font::create();
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    ovn::Font::getInstance()->findOrCreateFont(1, false);
    ovn::Font::getInstance()->loadGlyphFile(1, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    for (const ovn::test::HelpBarLayoutFile& file : ovn::test::helpBarLayoutFiles("")) {
      platform::file::addMemoryFile(file.name, file.bytes.data(), file.bytes.size());
    }
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    bar = vask::D2AScrollInfo::createInstance(root);
    for (int i = 0; i < 100 && !bar->isActive(); ++i) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(root);
    }
  }
  void endFrame() {
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
    ovn::Font::getInstance()->swap();
  }
  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::D2AScrollInfo* bar = nullptr;
};

// Units up to the next 0 unit (or the end), at most kMaxUnits kept.
std::u16string readText(ovn::fuzz::ByteReader& in) {
  std::u16string text;
  while (in.has(2)) {
    const auto unit = static_cast<char16_t>(in.byte() | (in.byte() << 8));
    if (unit == 0) break;
    if (text.size() < kMaxUnits) text.push_back(unit);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  vask::D2AScrollInfo* bar = world->bar;
  require(bar && bar->isActive() && bar->keyHelpChild());
  ovn::fuzz::ByteReader in(data, size);
  const std::u16string message = readText(in);
  const std::u16string keyHelp = readText(in);

  ovn::TextDatabaseSystem::destroyInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = kKeyHelpKey, .text = keyHelp}});
  require(texts->addLoadedFile(file.data(), file.size()));

  bar->close();
  bar->clearSavedState();
  bar->resetCurrentState();
  bar->setKeyHelpById(ovn::crc32String(kKeyHelpKey));
  require(std::isfinite(bar->keyHelpWidth()) && bar->keyHelpWidth() >= 0.0f);
  bar->setHelpMessage(ovn::SimpleStringWide(message.c_str()));
  require(bar->message().length() == message.size());
  require(std::isfinite(bar->messageWidth()) && bar->messageWidth() >= 0.0f);
  bar->open(true);
  Tail tail;
  for (int frame = 0; frame < kFrames; ++frame) {
    const bool more = in.more();
    const std::uint8_t op = more ? in.byte() : kTailStep;
    const float dt = static_cast<float>(op & 0x0F) / 15.0f;
    if (op & 0x10) bar->restartScroll();
    if ((op & 0xE0) == 0x20) bar->setKeyHelpByKind(static_cast<std::int32_t>(op & 0x07) - 1);
    if ((op & 0xE0) == 0x40) bar->applyPending(vask::D2AScrollInfo::kRestoreKeyHelp | vask::D2AScrollInfo::kRestoreMessage,
                                               (op & 0x01) != 0);
    if ((op & 0xE0) == 0x60) bar->setMessageText(ovn::SimpleStringWide(message.c_str()));
    bar->execute(dt);
    bar->draw(dt);
    world->endFrame();
    require(bar->scrollState() >= vask::D2AScrollInfo::kScrollWaitStart &&
            bar->scrollState() <= vask::D2AScrollInfo::kScrollWaitEnd);
    require(std::isfinite(bar->scrollX()));
    require(std::isfinite(bar->keyHelpWidth()) && bar->keyHelpWidth() >= 0.0f);
    require(bar->message().empty() || bar->message().length() == message.size());
    if (!more && tail.over(bar->scrollState(), bar->scrollX())) break;
  }
  return 0;
}
