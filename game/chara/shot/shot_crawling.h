#pragma once
// Shot_Crawling: stands where it was launched and raises a chain of up to
// six segments, one after another, each a pooled shot model playing its
// emerging motion a spacing ahead of the previous one. Every new segment
// is placed by sounding the stage ahead, so the chain follows slopes,
// slides along walls, keeps within about 41 degrees of its first heading
// and stops where the ground ends. Each segment carries its own attack.
// When the chain is complete and has stood for a while, every segment
// plays a finishing effect and the shot ends. Its end, however it comes,
// gives every segment model back. The factory makes it for kind code 16.
//
// Kind parameters: 0 number of segments (1 to 6); 1 spacing (metres;
// 3.0 when not positive); 2 seconds the completed chain stands.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Crawling : public ShotBase {
public:
  static constexpr std::int32_t kType = 26;
  static constexpr std::int32_t kSegmentCount = 6;
  enum Phase : std::int32_t { kRaising = 0, kStanding = 1, kFinishing = 2 };
  enum SegmentState : std::int32_t { kFree = 0, kEmerging = 1, kEmerged = 2 };

  struct CrawlSegment {
    std::uint32_t modelId = 0;
    std::int32_t state = kFree;
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;  // angles, radians
    std::int32_t attackId = -1;
    std::uint32_t effectId = 0;
  };

  // Takes the six segment models and watches its own deletion.
  Shot_Crawling(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Crawling() override;

  std::int32_t getType() const override { return kType; }
  // The shot itself stands still.
  void move(float dt) override;
  // The chain.
  void updateBody(float dt) override;
  // The hit test of the segments' attacks only: they stay where they were
  // placed.
  void postUpdate(float dt) override;
  // Gives the segments back: models, attacks, effects.
  void onEnd(bool silent, std::int32_t endKind) override;
  void drawHook(float dt) override;
  // The deletion notice: the segments go with the shot.
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  std::int32_t getPhase() const { return phase_; }
  std::int32_t getSpawned() const { return spawned_; }
  float getSpacing() const { return spacing_; }
  const CrawlSegment& segment(std::int32_t i) const { return segments_[i]; }

private:
  struct Probe {
    bool hit = false;
    ovn::math::Vector4 point;
    ovn::math::Vector4 normal;
  };
  // The up vector of angles a: (0, 1, 0) turned about a's x axis by its
  // pitch.
  static ovn::math::Vector4 upOf(const ovn::math::Vector4& a);
  static Probe ray(const ovn::math::Vector4& from, const ovn::math::Vector4& to);
  static Probe probe(const ovn::math::Vector4& b, const ovn::math::Vector4& a, float up, float down);
  void raiseSegment(std::int32_t index, ovn::math::Vector4 p, ovn::math::Vector4 a);
  void stopRaising();
  // Plays effect (a name id) on the segment's model under its effect id.
  void playOnSegment(const CrawlSegment& segment, std::uint32_t effect);

  float timer_ = 0.0f;
  ovn::math::Vector4 nextPosition_;
  ovn::math::Vector4 nextRotation_;
  float spacing_ = 3.0f;
  std::uint8_t spawnPending_ = 1;
  std::int32_t spawned_ = 0;
  std::int32_t phase_ = kRaising;
  std::uint8_t firstSegment_ = 1;
  ovn::math::Vector4 heading_{0.0f, 0.0f, 1.0f, 0.0f};
  std::int32_t variant_ = 0;
  CrawlSegment segments_[kSegmentCount];
};

}  // namespace vask
