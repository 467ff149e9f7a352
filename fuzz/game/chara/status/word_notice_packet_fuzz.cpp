// Bytes as one-time packet 11 (a floating notice) from a member: the first
// byte picks the sender (0 to 7; member 1 has a hero), the rest is the
// payload of any length. Whatever the bytes, a notice shows only for a
// payload of at least 4 bytes naming notice 0 or 1 from member 1, and the
// texts then age and draw without reading past anything.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/font.h"
#include "fuzz/check.h"
#include "game/chara/status/word_effect.h"

namespace {

struct Member {
  Member() {
    ovn::makeShared(ref, new int(0));
    ref.weakHandle(handle);
  }
  ovn::SharedRef ref;
  ovn::WeakHandle handle;
};

bool anchor(const ovn::WeakHandle& actor, std::uint32_t, ovn::math::Vector4& out) {
  out = ovn::math::Vector4{};
  return actor.isAlive();
}

bool memberActor(std::int32_t member, ovn::WeakHandle& out) {
  static Member hero;
  if (member != 1) return false;
  out = hero.handle;
  return true;
}

constexpr vask::wordEffect::ActorHooks kHooks{&anchor, &memberActor};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    ovn::Font::create();
    ovn::UnicodeHelper::create();
    vask::wordEffect::setActorHooks(&kHooks);
    return true;
  }();
  (void)once;
  if (size < 1) return 0;
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::wordEffect* words = vask::wordEffect::create(&root);
  ovn::fuzz::require(words != nullptr);
  const std::int32_t sender = data[0] % 8;
  // The payload in a block of its own length, so that an overread shows.
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  vask::wordEffect::receiveNoticePacket(sender, payload.empty() ? nullptr : payload.data(),
                                        static_cast<std::uint32_t>(payload.size()));
  std::int32_t index = -1;
  if (payload.size() >= 4) std::memcpy(&index, payload.data(), sizeof(index));
  const bool shown = sender == 1 && (index == 0 || index == 1);
  ovn::fuzz::require(words->texts(vask::wordEffect::kListNotice).size() == (shown ? 1u : 0u));
  ovn::fuzz::require(words->texts(vask::wordEffect::kListDamage).empty());
  words->postExecute(1.0f / 30.0f);
  words->draw(0.0f);
  ovn::Font::getInstance()->swap();
  root.destroyChildren();
  return 0;
}
