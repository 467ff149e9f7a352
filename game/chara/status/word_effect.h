#pragma once
// wordEffect: short texts floating over characters: damage numbers in
// online play (list 0, over the "Head" node) and fixed notices such as a
// triggered protection (list 1, over "Spine0"). A text fades in, stays for
// its lifetime, then rises and fades out; a new text of a character sends
// that character's showing text of the same list into its leaving phase.
// While the battle's effects are hidden (effects_hidden.h) the texts keep
// their state and time and are not drawn; a text whose character is gone
// is dropped at the next draw.
//
// A notice may also be shown on the peers: one-time packet 11 (4 bytes: the
// notice index), whose receiver this task installs while it exists, shows
// it over the sending member's hero.
//
// The characters are actors, above this library: the actor framework
// installs the hooks that find an actor's node and a member's hero.
//
// One instance at a time, made with the battle's subsystems; texts move in
// the post-execute phase and are queued on the font manager in the draw
// phase.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/app/instance_task.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

struct FloatingText {
  std::int32_t state = 1;  // kShowing, kLeaving
  float timeLeft = 0.0f;   // showing: seconds to show; leaving: to live
  float alpha = 0.0f;
  ovn::WeakHandle actor;
  std::uint32_t colour = 0;  // RGB in the low 24 bits
  float width = 0.0f;
  float size = 0.0f;
  float riseOffset = 0.0f;  // screen y, falling while leaving
  float xOffset = 0.0f;
  char text[256] = {};  // UTF-8
  std::uint8_t hidden = 0;
};

class wordEffect final : public ovn::InstanceTask<wordEffect> {
public:
  static constexpr const char* kTag = "wordEffect";
  static constexpr std::int32_t kListDamage = 0;
  static constexpr std::int32_t kListNotice = 1;
  static constexpr std::int32_t kListCount = 2;
  static constexpr std::int32_t kShowing = 1;
  static constexpr std::int32_t kLeaving = 2;
  static constexpr std::int32_t kNoticeCount = 2;
  static constexpr std::int32_t kPacketNotice = 11;
  static constexpr std::uint32_t kPacketNoticeSize = 4;
  static constexpr std::int32_t kFont = 7;
  // The longest text kept, in bytes (cut on a character boundary).
  static constexpr std::uint32_t kTextBytes = 255;

  // What the texts ask of the actors. anchor: the world position of node
  // nodeId of the actor's current model, or the actor's position without
  // that model or node; false once the actor is gone. memberActor: the hero
  // of member 0 to 7 of the network game; false when there is none.
  struct ActorHooks {
    bool (*anchor)(const ovn::WeakHandle& actor, std::uint32_t nodeId, ovn::math::Vector4& out) = nullptr;
    bool (*memberActor)(std::int32_t member, ovn::WeakHandle& out) = nullptr;
  };
  // hooks must outlive the installation; null removes them.
  static void setActorHooks(const ActorHooks* hooks);

  static wordEffect* create(ovn::TaskBase* parent) { return createOnce(parent); }
  ~wordEffect() override;

  // Nothing without an actor or without the font manager.
  void addText(const ovn::WeakHandle& actor, float xOffset, const char* text, std::int32_t list, float size,
               std::uint32_t colour, float lifetime);
  // A damage number (list 0, size 24, 1 s): "%d (%d%%)" with the rate's
  // percentage for a rate of 1.01 or more (0xFFFFC040) or 0.99 or less
  // (0xFF40C0FF); otherwise "%d" in colour below 500, 0x00FFFF40 below
  // 1000, else 0x00FFC040.
  void showDamage(const ovn::WeakHandle& actor, float damage, float rate, std::uint32_t colour);
  // Notice 0 or 1 (list 1, size 40, 1 s); others do nothing. sendToPeers:
  // also to every member as packet 11.
  void showNotice(const ovn::WeakHandle& actor, std::int32_t index, bool sendToPeers);
  // Packet 11's receiver: the notice over the sender's hero.
  static void receiveNoticePacket(std::int32_t sender, const void* payload, std::uint32_t length);

  void postExecute(float dt) override;
  void draw(float dt) override;

  const std::vector<FloatingText>& texts(std::int32_t list) const { return lists_[list == kListNotice ? 1 : 0]; }

private:
  friend class ovn::InstanceTask<wordEffect>;
  explicit wordEffect(ovn::TaskBase* parent);

  void update(float dt);

  std::vector<FloatingText> lists_[kListCount];
};

}  // namespace vask
