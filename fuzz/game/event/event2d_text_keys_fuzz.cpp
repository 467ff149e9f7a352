// The 2D text commands' keys, answers and messages under any input: a text
// database of four keys (slots and stray '%' included), then steps that
// compose a text command's key from any text id in any key mode 0 to 5
// with any player, gender, form and boss, look candidates up directly,
// parse any answer strings of a choice, and send any message to the
// war-situation information and a text command. The resolved key always
// fits 128 characters and, when found, names a key of the database; no
// text id is read as a format (a '%' outside the key's own slots must not
// read an argument, which ASan and UBSan would see).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/command/event_command_2d.h"
#include "game/event/command/event_command_2d_choice.h"
#include "game/stage/game_task.h"
#include "tests/support/text_database_writer.h"

namespace {

constexpr const char* kKeys[] = {"FZ_A", "FZ_A_f", "FZ_7_099", "FZ_%s%n"};

struct Player {
  std::int32_t chara = -1;
  std::int32_t form = 0;
  bool boss = false;
};
Player gPlayer;

const vask::TextCommandServices kServices = [] {
  vask::TextCommandServices services;
  services.findPlayer = [](vask::TextCommandServices::Player* out) {
    if (gPlayer.chara < 0) return false;
    out->charaId = gPlayer.chara;
    out->active = true;
    out->form = gPlayer.form;
    return true;
  };
  services.hasBossOfChara = [](std::int32_t) { return gPlayer.boss; };
  services.territoryExists = [] { return gPlayer.form > 1; };
  return services;
}();

struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    std::vector<ovn::test::TextDbEntry> entries;
    for (const char* key : kKeys) entries.push_back({.key = key});
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ovn::fuzz::require(texts && texts->addLoadedFile(file.data(), file.size()));
    game = vask::GameTask::createInstance(&root);
    vask::setTextCommandServices(&kServices);
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::GameTask* game = nullptr;
};

World& world() {
  static World w;
  return w;
}

// Up to 140 characters, mostly of the key alphabet.
std::string text(ovn::fuzz::ByteReader& in) {
  static const char kAlphabet[] = "FZ_A%sdn0379fmTB/";
  const int length = in.padded<std::uint8_t>() % 141;
  std::string out;
  for (int i = 0; i < length && in.more(); ++i) {
    const std::uint8_t b = in.padded<std::uint8_t>();
    out.push_back(b < 0xC0 ? kAlphabet[b % (sizeof kAlphabet - 1)] : static_cast<char>(b & 0x7F ? b & 0x7F : 'x'));
  }
  return out;
}

bool isDatabaseKey(const char* key) {
  for (const char* k : kKeys) {
    if (std::strcmp(k, key) == 0) return true;
  }
  return false;
}

// A text command that shows nothing.
class Probe final : public vask::EventCommand2DEvent_TextEventBase {
public:
  Probe(const char* id, std::int32_t mode) : EventCommand2DEvent_TextEventBase(0, id, mode) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  for (int step = 0; step < 64 && in.has(2); ++step) {
    const std::uint8_t op = in.padded<std::uint8_t>();
    switch (op % 4) {
      case 0:
      case 1: {
        gPlayer.chara = static_cast<std::int8_t>(in.padded<std::uint8_t>());
        gPlayer.form = in.padded<std::uint8_t>() % 3;
        gPlayer.boss = (op & 0x10) != 0;
        w.game->setGender((op >> 5) & 1);
        w.game->setPlayerCharaKind(gPlayer.chara);
        const std::string id = text(in);
        Probe probe(id.c_str(), in.padded<std::uint8_t>() % 6);
        if (op % 4 == 0) {
          probe.composeTextKey();
        } else {
          probe.lookupText(id.c_str(), probe.keyMode_);
        }
        ovn::fuzz::require(probe.resolvedKey_.length() < vask::EventCommand2DEvent_TextEventBase::kCandidateSize);
        if (probe.textRecord_.hasEntry()) ovn::fuzz::require(isDatabaseKey(probe.textRecord_.getKeyName()));
        break;
      }
      case 2: {
        ovn::SimpleVector<ovn::SimpleString> texts;
        ovn::SimpleVector<vask::SelectionChoice> choices;
        const int answers = in.padded<std::uint8_t>() % 6;
        for (int a = 0; a < answers; ++a) {
          const std::string answer = text(in);
          vask::EventCommand2dEvent_StartSelection::parseChoice((op & 0x40) && a == 1 ? nullptr : answer.c_str(),
                                                                texts, choices);
        }
        for (const vask::SelectionChoice& choice : choices) {
          ovn::fuzz::require(choice.hidden ? choice.textIndex == -1
                                           : choice.textIndex >= 0 &&
                                                 static_cast<std::uint32_t>(choice.textIndex) < texts.count());
        }
        break;
      }
      default: {
        vask::message::messageData message;
        message.category = in.padded<std::int32_t>();
        message.code = (op & 0x20) ? vask::EventCommand2dWarSituationInfomation::kCodeShown : in.padded<std::int32_t>();
        const int n = in.padded<std::uint8_t>() % 4;
        for (int i = 0; i < n; ++i) message.data.intsA.push(in.padded<std::int32_t>());
        vask::EventCommand2dWarSituationInfomation info("FZ_A", in.padded<std::int32_t>());
        info.start();
        info.onEventMessage(message);
        ovn::fuzz::require(info.update(0.0f) == (message.code == vask::EventCommand2dWarSituationInfomation::kCodeShown ||
                                                 !info.running_));
        Probe probe("FZ_A", 0);
        probe.onEventMessage(message);
        break;
      }
    }
  }
  vask::fuzz::drainMessages();
  return 0;
}
