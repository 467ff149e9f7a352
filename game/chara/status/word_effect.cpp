/*
 * Shows short texts that float at a character: damage numbers and notices. addText appends an
 * entry to one of two lists, update fades, moves and expires the entries, and draw projects each
 * one's anchor point to the screen. Entries leave the lists in two places: in update when their
 * time is up, and in draw when their actor or its anchor is gone. Notices also go to peers as a
 * table index, which receiveNoticePacket turns back into a local showNotice. The actor hooks are
 * shared by all of this and may be unset.
 */
#include "game/chara/status/word_effect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/core/value_packing.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "game/chara/status/effects_hidden.h"
#include "game/net/onetime_packet_manager.h"

namespace vask {
namespace {

const wordEffect::ActorHooks* actorHooks = nullptr;

struct ListLook {
  const char* node;
  float offsetY;
};
// Indexed like lists_: addText puts notices in list 1 and everything else in list 0. The offset is
// added to the anchor's y before projection, so it is in world units, not pixels.
constexpr ListLook kLists[wordEffect::kListCount] = {{"Head", 0.5f}, {"Spine0", 0.1f}};

struct Notice {
  const char* text;
  std::uint32_t colour;
};
// The notice packet carries an index into this table, so peers must agree on its order.
constexpr Notice kNotices[wordEffect::kNoticeCount] = {{"ダミー", 0xFFFFFFFFu},
                                                       {"矢避けの加護発動！", 0xFF80FFFFu}};

// Copies text into out (kTextBytes + 1 bytes), cut at most kTextBytes bytes
// in and never inside a UTF-8 sequence.
void copyText(char* out, const char* text) {
  std::size_t length = std::strlen(text);
  if (length > wordEffect::kTextBytes) {
    length = wordEffect::kTextBytes;
    // Back off over continuation bytes to the start of the cut character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

void wordEffect::setActorHooks(const ActorHooks* hooks) { actorHooks = hooks; }

wordEffect::wordEffect(ovn::TaskBase* parent) : InstanceTask(parent) {
  OnetimePacketManager::setReceiver(kPacketNotice, &receiveNoticePacket);
}

wordEffect::~wordEffect() {
  // Only the registered instance removes the receiver, so destroying another one does not cut off
  // the live one.
  if (getInstance() == this) OnetimePacketManager::setReceiver(kPacketNotice, nullptr);
}

void wordEffect::addText(const ovn::WeakHandle& actor, float xOffset, const char* text, std::int32_t list, float size,
                         std::uint32_t colour, float lifetime) {
  const ovn::Font* font = ovn::Font::getInstance();
  if (!actor.isAlive() || !font || !text) return;
  std::vector<FloatingText>& texts = lists_[list == kListNotice ? 1 : 0];
  FloatingText entry;
  copyText(entry.text, text);
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) {
    std::u16string wide;
    unicode->utf8ToWideStd(wide, entry.text);
    // Measured from the cut copy, the text that draw will show, and kept so that draw can centre
    // it without measuring again.
    entry.width = font->measureText(size, wide.c_str(), true, 0, 0.0f);
  } else {
    // A rough width without the converter: four bytes at size 24 give 96.
    entry.width = static_cast<float>(std::strlen(entry.text)) * size;
  }
  for (FloatingText& other : texts) {
    // A new text pushes out the actor's showing ones in the same list. They keep what is left of
    // timeLeft as their time to leave. This runs before push_back, so the new entry is not
    // affected.
    if (other.state == kShowing && other.actor.block() == actor.block()) other.state = kLeaving;
  }
  entry.state = kShowing;
  entry.timeLeft = lifetime;
  entry.actor = actor;
  // The top byte is dropped because draw puts the current opacity there; the alpha given by
  // callers has no effect.
  entry.colour = colour & 0xFFFFFFu;
  entry.size = size;
  entry.xOffset = xOffset;
  texts.push_back(entry);
}

void wordEffect::showDamage(const ovn::WeakHandle& actor, float damage, float rate, std::uint32_t colour) {
  char text[64];
  // Values from peers: any float prints without undefined conversions.
  const std::int32_t whole = ovn::math::truncateSaturated(damage);
  // A rate within 0.01 of 1 counts as no change. 750 at rate 1.5 prints "750 (150%)" in the
  // raised-rate colour, while at rate 1 it prints "750" in the colour for 500 and up. The caller's
  // colour survives only below 500 with an unchanged rate.
  if (rate >= 1.01f || rate <= 0.99f) {
    std::snprintf(text, sizeof(text), "%d (%d%%)", whole, ovn::math::truncateSaturated(rate * 100.0f));
    colour = rate >= 1.01f ? 0xFFFFC040u : 0xFF40C0FFu;
  } else {
    std::snprintf(text, sizeof(text), "%d", whole);
    if (damage >= 1000.0f) {
      colour = 0x00FFC040u;
    } else if (damage >= 500.0f) {
      colour = 0x00FFFF40u;
    }
  }
  addText(actor, 0.0f, text, kListDamage, 24.0f, colour, 1.0f);
}

void wordEffect::showNotice(const ovn::WeakHandle& actor, std::int32_t index, bool sendToPeers) {
  if (index < 0 || index >= kNoticeCount) return;
  addText(actor, 0.0f, kNotices[index].text, kListNotice, 40.0f, kNotices[index].colour, 1.0f);
  if (sendToPeers) {
    const std::int32_t payload = index;
    OnetimePacketManager::send(8, kPacketNotice, kPacketNoticeSize, &payload);
  }
}

void wordEffect::receiveNoticePacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  wordEffect* self = getInstance();
  // A longer payload is accepted and only its first four bytes are read. The index needs no check
  // here, since showNotice refuses one outside the table.
  if (!self || !payload || length < kPacketNoticeSize || !actorHooks || !actorHooks->memberActor) return;
  std::int32_t index = 0;
  std::memcpy(&index, payload, sizeof(index));
  ovn::WeakHandle actor;
  // Passing false stops the notice from being sent round again.
  if (actorHooks->memberActor(sender, actor)) self->showNotice(actor, index, false);
}

void wordEffect::postExecute(float dt) { update(dt); }

void wordEffect::update(float dt) {
  const std::uint8_t hide = effectsHidden() ? 1 : 0;
  for (std::vector<FloatingText>& texts : lists_) {
    for (FloatingText& entry : texts) entry.hidden = hide;
  }
  for (std::vector<FloatingText>& texts : lists_) {
    for (std::size_t i = 0; i < texts.size();) {
      FloatingText& entry = texts[i];
      // A hidden entry is frozen: it neither ages nor fades, and goes on from the same point when
      // shown again.
      if (entry.hidden) {
        ++i;
        continue;
      }
      if (entry.state == kShowing) {
        entry.timeLeft -= dt;
        if (entry.timeLeft <= 0.0f) {
          // timeLeft now counts the leaving phase. From full alpha the fade takes 0.25 s, during
          // which the text moves 50 units; the entry itself stays for the whole second.
          entry.timeLeft = 1.0f;
          entry.state = kLeaving;
        }
        entry.alpha = entry.alpha + 6.0f * dt < 1.0f ? entry.alpha + 6.0f * dt : 1.0f;
      } else if (entry.state == kLeaving) {
        entry.riseOffset -= 200.0f * dt;
        entry.alpha = entry.alpha - 4.0f * dt > 0.0f ? entry.alpha - 4.0f * dt : 0.0f;
        entry.timeLeft -= dt;
        if (entry.timeLeft <= 0.0f) {
          texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
      }
      ++i;
    }
  }
}

void wordEffect::draw(float) {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  for (std::int32_t list = 0; list < kListCount; ++list) {
    std::vector<FloatingText>& texts = lists_[list];
    const std::uint32_t node = ovn::crc32String(kLists[list].node);
    for (std::size_t i = 0; i < texts.size();) {
      FloatingText& entry = texts[i];
      if (entry.hidden) {
        ++i;
        continue;
      }
      ovn::math::Vector4 point;
      // Without an anchor hook the handle alone decides whether the entry is kept, and nothing is
      // drawn for it below.
      const bool alive = entry.actor.isAlive() && (!actorHooks || !actorHooks->anchor ||
                                                   actorHooks->anchor(entry.actor, node, point));
      if (!alive) {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // Advanced before the remaining checks, so their continue statements cannot stall the loop;
      // entry still refers to the current text.
      ++i;
      ovn::math::Vector4 screen;
      if (!actorHooks || !actorHooks->anchor || !render) continue;
      point.y += kLists[list].offsetY;
      if (!render->worldToScreen(screen, point, false, -1)) continue;
      // The shadow peaks at 192, so it stays fainter than the text: an alpha of 0.5 gives 127 for
      // the text and 96 for the shadow.
      const auto opacity = static_cast<std::uint32_t>(entry.alpha * 255.0f);
      const auto shadow = static_cast<std::uint32_t>(entry.alpha * 192.0f);
      // Half the measured width is taken off to centre the text: one 96 wide starts 48 left of the
      // anchor, before xOffset.
      ovn::Font::drawText(screen.x - entry.width * 0.5f + entry.xOffset, screen.y + entry.riseOffset, -1.0f,
                          entry.size, entry.size, entry.text, (opacity << 24) | entry.colour, 0, kFont, 0.0f, 2,
                          2.0f, 2.0f, shadow << 24);
    }
  }
}

}  // namespace vask
