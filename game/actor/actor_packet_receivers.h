#pragma once
// The receivers of the packets the actors send one another (actor_packets.h,
// actor_motion_packet.h): what a peer's actor did, replayed on its mirror
// here. The actor manager installs them while it exists.
//
// Each finds the actor its packet names through the match manager's network
// index (NetMatching::netActor: 0 to 7 a member's player, 16 + n network
// enemy n) and drops the packet when the actor is gone or lacks the class
// the packet needs:
// - event 23 "SetHP" (16 bytes: u8 network index; f32 hit points, maximum
//   and loss at 4, 8 and 12): new hit points are the actor's own less the
//   loss, or the sent ones once the actor is gone, never below 0; the
//   territory gauge of the network object (setHitPointGauge) takes new /
//   maximum, then the actor's status both values (not while its task
//   carries flag 4, nor for a maximum below 1). The host applies it also
//   outside a battle;
// - event 24 "Bullet" (64 bytes, actor_packets.h): a model actor not driven
//   here takes the seven shot values and launches the shot again, its
//   flags marked 0x40000, while the battle runs;
// - event 26 "WeaponPosition" (12 bytes, actor_packets.h): the model actor
//   of the named member's player, not driven here, stands the part free as
//   the peer's motion command did (placePartAtSpecialPosition), from that
//   member or the host, while the battle runs;
// - event 30 "ActorMotion" (16 bytes): the actor's motion layer
//   (readSyncMotionA; only an actor driven by the network controller plays
//   it), while the battle runs;
// - event 38 "IronMaidenCount" (4 bytes: the holding member 0 to 7): the
//   sending member's hero is held by the named member's hero (holdActor;
//   a holder driven by the network keeps none), while the battle runs;
// - one-time 2 "ActorEffectPlay" (48 bytes): a model actor (class 0x400)
//   plays the effect again, marked as replayed;
// - one-time 3 "ActorEffectStop" (8 bytes): a model actor stops it through
//   its own stop (which sends nothing for an actor the network drives);
//   any other actor's effect is stopped at the effect manager;
// - one-time 4 "ActorEffectSpeed" (8 bytes): a model actor's effect takes
//   the speed;
// - one-time 6 "ActorPlaySe" (20 bytes): the actor plays the cue here only,
//   at full volume, also while no battle runs, and lets the handle go;
// - one-time 10 "DamageLog" (8 bytes: f32 amount, f32 ratio): the damage
//   number over the sending member's hero, when the local player's hero is
//   on its team.
// Types 2 to 4 need the battle running (the network task's session flag).
//
// Threads: the task tree's thread (the packet layers' receive path).

#include <cstdint>

namespace vask {

inline constexpr std::uint32_t kDamageLogPacketSize = 8;

// Installs (true) or removes (false) the receivers above.
void installActorPacketReceivers(bool on);

// Where "SetHP" moves the gauge of a network object's territory entry
// (ratio 0 to 1); the territory manager installs it while it exists, null
// removes it.
using HitPointGauge = void (*)(std::int32_t netIndex, float ratio);
void setHitPointGauge(HitPointGauge gauge);

}  // namespace vask
