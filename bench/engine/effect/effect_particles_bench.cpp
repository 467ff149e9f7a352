// The emitter update and particle step of full pools (2,048 emitters of 4
// live particles each, 8,192 particles; and one emitter of 8,192), then the
// retire pass, as particles updated per second of one core, beside OGRE
// 1.12's ParticleSystem at equal counts: 2,048 systems of quota 4 (or one of
// 8,192) with a point emitter, a linear force and a colour fader, updated
// headless. Both keep their pools full: each particle lives 4 frames and
// each emitter places one particle a frame. The ratio benchmark reports the
// time per particle, ours / OGRE (goal: at most 2).

#include <benchmark/benchmark.h>

#include <Ogre.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_load.h"
#include "tests/support/effect_file_writer.h"

namespace {

constexpr std::uint32_t kEmitters = 2048;
constexpr std::uint32_t kParticles = 8192;
constexpr float kFrame = 1.0f / 30.0f;

// Our side: an effect whose record places count particles a frame that
// live 4 frames, falling, fading and growing by Plus and Mult.
class Ours {
public:
  Ours(std::uint32_t emitters, std::int32_t count, std::uint32_t pool = kParticles) {
    ovn::test::EffectFileWriter w;
    w.addImage();
    ovn::test::addPlayableEpm(w)
        .i32(offsetof(ovn::NB_EPM, lifeFrames), 4)
        .i32(offsetof(ovn::NB_EPM, emitCount), count)
        .f32s(offsetof(ovn::NB_EPM, speed), {0.0f, 1.0f, 0.0f})
        .f32s(offsetof(ovn::NB_EPM, speedPlus), {0.0f, -0.05f, 0.0f})
        .f32s(offsetof(ovn::NB_EPM, colorPlus), {0.0f, 0.0f, 0.0f, -20.0f})
        .f32s(offsetof(ovn::NB_EPM, scalePlus), {0.1f, 0.1f, 0.1f});
    bytes_ = w.bytes();
    ovn::buildEffectData(bytes_.data(), bytes_.size(), effect_, "bench.eff");
    effect_.imageSlots[0].textures = &textures_;
    ovn::EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    system_.initPools(kEmitters, pool, false);
    for (std::uint32_t i = 0; i < emitters; ++i) {
      system_.startEffect(&effect_, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1);
    }
    for (int i = 0; i < 8; ++i) frame();
  }
  ~Ours() {
    system_.freePools();
    ovn::releaseEffectData(effect_);
  }
  // One frame; the particles stepped.
  std::int64_t frame() {
    system_.updateEmitters(1.0f);
    system_.retireAndCount();
    return system_.counters().particlesInUse;
  }

private:
  std::vector<std::uint8_t> bytes_;
  ovn::EffectData effect_;
  ovn::MultiTexture textures_;
  ovn::EffectEmitterSystem system_;
};

// OGRE headless: no render system, the particle plugin, one scene manager.
struct OgreWorld {
  OgreWorld() {
    logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("bench_ogre.log", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    root->loadPlugin(OVN_OGRE_PLUGIN_DIR "/Plugin_ParticleFX");
    controllers = std::make_unique<Ogre::ControllerManager>();
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    scene = root->createSceneManager();
  }
  std::unique_ptr<Ogre::LogManager> logs;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<Ogre::ControllerManager> controllers;
  Ogre::SceneManager* scene = nullptr;
};

OgreWorld& ogreWorld() {
  static OgreWorld world;
  return world;
}

class Peer {
public:
  Peer(std::uint32_t systems, std::uint32_t quota) {
    Ogre::SceneManager* scene = ogreWorld().scene;
    for (std::uint32_t i = 0; i < systems; ++i) {
      Ogre::ParticleSystem* ps = scene->createParticleSystem("ps" + std::to_string(serial_++), quota);
      scene->getRootSceneNode()->attachObject(ps);
      Ogre::ParticleEmitter* emitter = ps->addEmitter("Point");
      emitter->setEmissionRate(static_cast<float>(quota) / (4.0f * kFrame));
      emitter->setTimeToLive(4.0f * kFrame);
      emitter->setParticleVelocity(30.0f);
      emitter->setDirection(Ogre::Vector3::UNIT_Y);
      ps->addAffector("LinearForce")->setParameter("force_vector", "0 -45 0");
      ps->addAffector("ColourFader")->setParameter("alpha", "-2.35");
      ps->addAffector("Scaler")->setParameter("rate", "3");
      systems_.push_back(ps);
    }
    for (int i = 0; i < 8; ++i) frame();
  }
  ~Peer() {
    for (Ogre::ParticleSystem* ps : systems_) ogreWorld().scene->destroyParticleSystem(ps);
  }
  std::int64_t frame() {
    std::int64_t n = 0;
    for (Ogre::ParticleSystem* ps : systems_) {
      ps->_update(kFrame);
      n += static_cast<std::int64_t>(ps->getNumParticles());
    }
    return n;
  }

private:
  std::vector<Ogre::ParticleSystem*> systems_;
  static inline std::uint32_t serial_ = 0;
};

template <class Side>
void run(benchmark::State& state, Side& side) {
  std::int64_t particles = 0;
  for (auto _ : state) particles += side.frame();
  state.SetItemsProcessed(particles);
}

void BM_OursFullPools(benchmark::State& state) {
  Ours ours(kEmitters, 1);
  run(state, ours);
}
void BM_OgreFullPools(benchmark::State& state) {
  Peer peer(kEmitters, 4);
  run(state, peer);
}
// One emitter of 8,192 particles times the argument.
void BM_OursOneEmitter(benchmark::State& state) {
  const auto times = static_cast<std::uint32_t>(state.range(0));
  Ours ours(1, static_cast<std::int32_t>(2048 * times), kParticles * times);
  run(state, ours);
}
void BM_OgreOneSystem(benchmark::State& state) {
  Peer peer(1, kParticles * static_cast<std::uint32_t>(state.range(0)));
  run(state, peer);
}
BENCHMARK(BM_OursFullPools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OgreFullPools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursOneEmitter)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OgreOneSystem)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// Time per particle, ours / OGRE, over frames taken in turn (each side's
// particles counted over the frames timed, as perCall times its calls).
template <class A, class B>
void ratio(benchmark::State& state, A& ours, B& peer) {
  constexpr int kCalls = 20;
  double oursTime = 0, peerTime = 0;
  std::int64_t oursCount = 0, peerCount = 0;
  for (auto _ : state) {
    std::int64_t n = 0;
    oursTime += kCalls * ovn::bench::perCall(kCalls, [&] { n = ours.frame(); oursCount += n; });
    oursCount -= n;  // the untimed call's share: a full pool steps as many each frame
    peerTime += kCalls * ovn::bench::perCall(kCalls, [&] { n = peer.frame(); peerCount += n; });
    peerCount -= n;
  }
  state.SetLabel("goal: ours/ogre <= 2");
  const double oursPer = oursTime / static_cast<double>(oursCount > 0 ? oursCount : 1);
  const double peerPer = peerTime / static_cast<double>(peerCount > 0 ? peerCount : 1);
  state.counters["ours/ogre"] = oursPer / peerPer;
  state.counters["ours_ns"] = oursPer * 1e9;  // per particle
  state.counters["ogre_ns"] = peerPer * 1e9;
}

void FullPoolsRatio(benchmark::State& state) {
  Ours ours(kEmitters, 1);
  Peer peer(kEmitters, 4);
  ratio(state, ours, peer);
}
// One emitter of 8,192 particles times the argument: the cost per particle
// stays the same as the pool outgrows the caches when the step reads what a
// particle needs and no more.
void OneEmitterRatio(benchmark::State& state) {
  const auto times = static_cast<std::uint32_t>(state.range(0));
  Ours ours(1, static_cast<std::int32_t>(2048 * times), kParticles * times);
  Peer peer(1, kParticles * times);
  ratio(state, ours, peer);
}
BENCHMARK(FullPoolsRatio);
BENCHMARK(OneEmitterRatio)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
