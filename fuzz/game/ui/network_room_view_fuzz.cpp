// The room view fed what peers send: a run of room packets ("Room",
// "Team", "Member" from any sender, as the packet layer hands them to the
// session manager), the room view refreshed after each one and stepped a
// frame. Whatever arrives, every slot keeps one of its five looks, a
// member at or past the room's slot count (room value 0, held to 0 to 8)
// is drawn closed, and positions outside 0 to 7 are closed and never
// ready.
//
// Input: one byte, this machine's member index (mod 8), one byte the mask
// of members present; then records of {kind byte (mod 3: Room, Team,
// Member), sender byte, length u16, payload}.
//
// The view lives across inputs as the room screen keeps it while members
// come and go: each input closes it, resets its slot buttons and opens it
// again over a room of its own, and every kViewInputs-th input makes it anew
// (the view's layouts, its widget and its hero icons took nine
// tenths of an input to load and free). A finding that needs the view's
// earlier inputs replays with them: run the corpus folder.
//
// Heavy input: each record is a frame of the whole room screen, refreshed,
// stepped and drawn (two teams of eight slot buttons, each with its hero
// icon, marks and frame), up to 64 an input (some 27 over a grown corpus):
// about 100 microseconds a frame under the fuzz preset's instrumentation.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/d2a_network_room.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"

namespace {

using ovn::fuzz::require;
using vask::D2aNetworkRoom;
using vask::NetMatching;
constexpr float kFrameTime = 1.0f / 30.0f;

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::UnicodeHelper::create();
    ovn::TextDatabaseSystem::createInstance();
    auto add = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    };
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::roomLayoutFiles(),
                       ovn::test::networkRoomLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) add(file.name, file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) add(name, bytes);
    add("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    net = vask::NetTask::create(root);
  }
  // The view of this input, loaded; a new one every kViewInputs inputs.
  D2aNetworkRoom* view() {
    if (current && inputsOnView < kViewInputs) {
      ++inputsOnView;
      return current;
    }
    if (current) current->destroyNow();
    current = D2aNetworkRoom::create(root, 0);
    for (int pass = 0; pass < 400 && !current->query(); ++pass) ovn::Loader::getInstance()->update();
    require(current->query());
    inputsOnView = 1;
    return current;
  }
  static constexpr int kViewInputs = 512;
  ovn::TaskBase* root = nullptr;
  vask::NetTask* net = nullptr;
  D2aNetworkRoom* current = nullptr;
  int inputsOnView = 0;
};

void check(const D2aNetworkRoom& view, const NetMatching& match) {
  std::int32_t slots = match.roomValue(0);
  slots = slots < 0 ? 0 : slots > 8 ? 8 : slots;
  for (std::int32_t pos = 0; pos < 8; ++pos) {
    const std::int32_t look = view.slotLook(pos);
    require(look >= D2aNetworkRoom::kLookNone && look <= D2aNetworkRoom::kLookClosed);
  }
  for (std::int32_t member = slots; member < 8; ++member) {
    const std::int32_t pos = match.slotOfMember(member);
    if (pos >= 0 && pos < 8) require(view.slotLook(pos) == D2aNetworkRoom::kLookClosed);
  }
  for (std::int32_t pos : {-1, 8, 1 << 30}) {
    require(view.slotLook(pos) == D2aNetworkRoom::kLookClosed);
    require(!view.slotReady(pos));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(2)) return 0;
  const std::int32_t own = in.byte() % 8;
  const std::uint8_t presentMask = in.byte();
  std::optional<ovn::test::MatchingStub> session;
  session.emplace(own, 0, std::initializer_list<std::int32_t>{});
  for (std::int32_t i = 0; i < 8; ++i) session->setPresent(i, (presentMask >> i & 1) != 0);
  NetMatching* match = NetMatching::createInstance();
  require(match != nullptr);
  D2aNetworkRoom* view = world->view();
  view->open(false);
  view->setShowAiHeroes((presentMask & 1) != 0);

  for (std::int32_t records = 0; records < 64 && in.has(4); ++records) {
    const std::int32_t kind = in.byte() % 3;
    const std::int32_t sender = in.byte() % 9;
    const std::uint16_t length = in.value<std::uint16_t>();
    std::vector<std::uint8_t> payload;
    for (std::uint16_t b = 0; b < length && in.more(); ++b) payload.push_back(in.byte());
    const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    const void* p = payload.empty() ? nullptr : payload.data();
    switch (kind) {
      case 0:
        match->receiveRoom(p, n);
        break;
      case 1:
        match->receiveSlotOrder(p, n);
        break;
      default:
        match->receiveMember(sender, p, n);
        break;
    }
    view->refreshMembers((records & 1) != 0);
    view->refreshReady();
    if (records % 3 == 2) view->refreshSides();
    view->execute(kFrameTime);
    view->draw(kFrameTime);
    check(*view, *match);
  }
  view->close();
  view->resetSlots();
  NetMatching::destroyInstance();
  session.reset();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
