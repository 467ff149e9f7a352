// Effect drawing on the headless device stand-in, beside OGRE 1.12 at equal
// counts:
// - 6,144 camera-facing sprites: our preparation into the draw list, the
//   depth-bucket sort and the batching into one strip (plEndZSort), beside a
//   BillboardSet of 6,144 billboards sorted by depth and written into its
//   (software) vertex buffer;
// - 255 trails of 64 points sampled twice per segment by Catmull-Rom (64,770
//   vertices): our preparation, setting aside and the EffectEx pass that
//   uploads and draws each, beside a BillboardChain of 255 chains of 127
//   elements (the same vertex count) regenerated for the camera;
// - the 1,024-bucket depth sort of 6,144 entries beside std::stable_sort.
// The ratio benchmarks report the time per frame, ours / OGRE (goal: at most
// 2).

#include <benchmark/benchmark.h>

#include <Ogre.h>
#include <OgreBillboardChain.h>
#include <OgreBillboardSet.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_draw_pass.h"
#include "engine/effect/effect_draw_prepare.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "platform/window/desktop.h"

namespace {

namespace m = ovn::math;

constexpr std::uint32_t kSprites = 6144;
constexpr std::uint32_t kTrails = 255;
constexpr std::uint32_t kTrailPoints = 64;
constexpr std::uint32_t kChainElements = 127;  // 1 + 63 x 2 samples

// A few pseudo-random values, the same for both sides.
float value(std::uint32_t i, float scale) { return static_cast<float>((i * 2654435761u) >> 8 & 0xFFFF) / 65535.0f * scale; }

// The stand-in device and effect drawing, made once.
struct Device {
  Device() {
    platform::window::resetDesktop();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
    context = std::make_unique<ovn::RenderContext>(ovn::GraphicsContext::getInstance()->getImmediateContext(), nullptr);
    context->reset();
  }
  std::unique_ptr<ovn::RenderContext> context;
};

Device& device() {
  static Device d;
  return d;
}

// Our side: one emitter whose particles the retire pass listed.
class Ours {
public:
  explicit Ours(bool trails) : trails_(trails) {
    device();
    image_.centerX = image_.centerY = 0.5f;
    image_.spriteScale = 1.0f;
    for (float& s : epm_.scale) s = 1.0f;
    if (trails) {
      epm_.flag1 = (std::uint64_t{1} << 17) | (std::uint64_t{1} << 30);
      epm_.scale[2] = 2.0f;
    }
    data_.imageCount = data_.epmCount = 1;
    data_.images = &image_;
    data_.epms = &epm_;
    data_.curveFlags = &curveFlags_;
    emitter_.effect = &data_;
    emitter_.epm = &epm_;
    emitter_.drawCopy.color = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    const std::uint32_t count = trails ? kTrails : kSprites;
    particles_.resize(count);
    colds_.resize(count);
    points_.resize(trails ? std::size_t{kTrails} * kTrailPoints : 0);
    for (std::uint32_t i = 0; i < count; ++i) {
      ovn::EffectParticle& p = particles_[i];
      p.cold = &colds_[i];
      ovn::ParticleDrawState& d = p.cold->draw;
      // Drawn, with the emissive exposure compensation every particle has.
      d.drawFlags = (std::uint64_t{1} << 2) | (std::uint64_t{1} << 33) | (trails ? std::uint64_t{1} << 18 : 0);
      d.color = d.emissive = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
      d.scale = m::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
      d.worldPosition = m::Vector4{value(i, 40.0f) - 20.0f, value(i + 7, 20.0f) - 10.0f, -5.0f - value(i + 3, 50.0f), 1.0f};
      d.colorUv = d.alphaUv = d.distortionUv = m::Vector4{0.0f, 0.0f, 1.0f, 1.0f};
      for (float* uv : d.uv) uv[0] = 0.0f, uv[1] = 0.0f, uv[2] = 1.0f, uv[3] = 1.0f;
      if (trails) {
        p.cold->trail.data = &points_[std::size_t{i} * kTrailPoints];
        p.cold->trail.capacity = kTrailPoints;
        for (std::uint32_t k = 0; k < kTrailPoints; ++k) {
          ovn::TrailPoint point;
          point.position = m::add(d.worldPosition, m::Vector4{0.2f * k, std::sin(0.3f * k), 0.0f, 0.0f});
          point.rotation = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
          point.width = 0.5f;
          p.cold->trail.append(point);
        }
      }
      list_.push_back(&p);
    }
  }
  // One frame of the effect layers' drawing of these particles.
  std::int64_t frame() {
    ovn::RenderContext& context = *device().context;
    ovn::EffectDrawList* list = ovn::getEffectDrawList(-1);
    list->resetPass();
    emitter_.drawParticles(list_.data(), static_cast<std::uint32_t>(list_.size()), view_);
    ovn::plEndZSort(context);
    if (trails_) ovn::drawEffectExPass(context);
    ovn::resetDrawBuffers();
    return 1;
  }

private:
  bool trails_;
  ovn::NB_IMAGE image_{};
  ovn::NB_EPM epm_{};
  std::uint32_t curveFlags_ = 0;
  ovn::EffectData data_;
  ovn::EffectEmitter emitter_;
  std::vector<ovn::EffectParticle> particles_;
  std::vector<ovn::EffectParticleCold> colds_;
  std::vector<ovn::TrailPoint> points_;
  std::vector<ovn::EffectParticle*> list_;
  ovn::EffectDrawView view_;
};

// OGRE headless: no render system, software hardware buffers.
struct OgreWorld {
  OgreWorld() {
    logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("bench_ogre_draw.log", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::MaterialManager::getSingleton().initialise();
    scene = root->createSceneManager();
    camera = scene->createCamera("camera");
    scene->getRootSceneNode()->attachObject(camera);
  }
  // The scene's camera frees its vertex data through the buffer manager, so
  // the scene goes while the manager is still there.
  ~OgreWorld() {
    root->destroySceneManager(scene);
    buffers.reset();
    root.reset();
  }
  std::unique_ptr<Ogre::LogManager> logs;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
  Ogre::SceneManager* scene = nullptr;
  Ogre::Camera* camera = nullptr;
};

OgreWorld& ogreWorld() {
  static OgreWorld world;
  return world;
}

class OgreBillboards {
public:
  OgreBillboards() : set_("billboards", kSprites) {
    world_.scene->getRootSceneNode()->attachObject(&set_);
    set_.setSortingEnabled(true);
    for (std::uint32_t i = 0; i < kSprites; ++i) {
      set_.createBillboard(Ogre::Vector3(value(i, 40.0f) - 20.0f, value(i + 7, 20.0f) - 10.0f, -5.0f - value(i + 3, 50.0f)));
    }
  }
  ~OgreBillboards() { ogreWorld().scene->getRootSceneNode()->detachObject(&set_); }
  std::int64_t frame() {
    Ogre::Camera* camera = ogreWorld().camera;
    set_._notifyCurrentCamera(camera);
    set_._sortBillboards(camera);
    set_.beginBillboards(kSprites);
    for (std::uint32_t i = 0; i < kSprites; ++i) set_.injectBillboard(*set_.getBillboard(i));
    set_.endBillboards();
    return 1;
  }

private:
  OgreWorld& world_ = ogreWorld();  // before the set: it needs the material manager
  Ogre::BillboardSet set_;
};

// A chain whose vertices are written again for the camera each frame.
class BenchChain : public Ogre::BillboardChain {
public:
  BenchChain() : BillboardChain("chains", kChainElements, kTrails) {}
  void regenerate(Ogre::Camera* camera) {
    mVertexContentDirty = true;
    updateVertexBuffer(camera);
  }
};

class OgreChains {
public:
  OgreChains() {
    ogreWorld().scene->getRootSceneNode()->attachObject(&chain_);
    for (std::uint32_t c = 0; c < kTrails; ++c) {
      const Ogre::Vector3 base(value(c, 40.0f) - 20.0f, value(c + 7, 20.0f) - 10.0f, -5.0f - value(c + 3, 50.0f));
      for (std::uint32_t k = 0; k < kChainElements; ++k) {
        const float t = 0.1f * static_cast<float>(k);
        chain_.addChainElement(c, Ogre::BillboardChain::Element(base + Ogre::Vector3(t, std::sin(1.5f * t), 0.0f), 0.5f,
                                                                 t, Ogre::ColourValue::White, Ogre::Quaternion::IDENTITY));
      }
    }
  }
  ~OgreChains() { ogreWorld().scene->getRootSceneNode()->detachObject(&chain_); }
  std::int64_t frame() {
    chain_.regenerate(ogreWorld().camera);
    return 1;
  }

private:
  OgreWorld& world_ = ogreWorld();
  BenchChain chain_;
};

template <class Side>
void run(benchmark::State& state, Side& side, std::int64_t items) {
  for (auto _ : state) side.frame();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
}

void BM_OursSprites(benchmark::State& state) {
  Ours ours(false);
  run(state, ours, kSprites);
}
void BM_OgreBillboardSet(benchmark::State& state) {
  OgreBillboards peer;
  run(state, peer, kSprites);
}
void BM_OursTrails(benchmark::State& state) {
  Ours ours(true);
  run(state, ours, std::int64_t{kTrails} * kChainElements * 2);
}
void BM_OgreBillboardChain(benchmark::State& state) {
  OgreChains peer;
  run(state, peer, std::int64_t{kTrails} * kChainElements * 2);
}
BENCHMARK(BM_OursSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OgreBillboardSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursTrails)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OgreBillboardChain)->Unit(benchmark::kMicrosecond);

template <class A, class B>
void ratio(benchmark::State& state, A& ours, B& peer) {
  double oursTime = 0, peerTime = 0;
  for (auto _ : state) {
    oursTime += ovn::bench::perCall(10, [&] { ours.frame(); });
    peerTime += ovn::bench::perCall(10, [&] { peer.frame(); });
  }
  state.SetLabel("goal: ours/ogre <= 2");
  state.counters["ours/ogre"] = oursTime / peerTime;
}

void SpritesRatio(benchmark::State& state) {
  Ours ours(false);
  OgreBillboards peer;
  ratio(state, ours, peer);
}
void TrailsRatio(benchmark::State& state) {
  Ours ours(true);
  OgreChains peer;
  ratio(state, ours, peer);
}
BENCHMARK(SpritesRatio);
BENCHMARK(TrailsRatio);

// ---- The depth sort ----

struct Entry {
  float depth;
  std::uint64_t flags;
};

std::vector<Entry> entries() {
  std::vector<Entry> out(kSprites);
  for (std::uint32_t i = 0; i < kSprites; ++i) out[i] = Entry{-5.0f - value(i, 500.0f), 0};
  return out;
}

// The pass's sort: bucket counts, their starts far to near, then each entry
// placed from its bucket's end.
void BM_BucketSort(benchmark::State& state) {
  constexpr std::int32_t kBuckets = ovn::EffectDrawList::kBuckets;
  std::vector<Entry> list = entries();
  std::vector<const Entry*> order(list.size());
  std::vector<std::uint16_t> slots(list.size());
  std::vector<std::int32_t> starts(kBuckets + 1), cursor(kBuckets);
  for (auto _ : state) {
    std::fill(starts.begin(), starts.end(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::int32_t slot = kBuckets - 1 - ovn::depthBucket(list[i].depth, -505.0f, -5.0f, list[i].flags);
      slots[i] = static_cast<std::uint16_t>(slot);
      ++starts[static_cast<std::size_t>(slot) + 1];
    }
    for (std::size_t b = 0; b < kBuckets; ++b) starts[b + 1] += starts[b];
    std::copy(starts.begin() + 1, starts.end(), cursor.begin());
    for (std::size_t i = 0; i < list.size(); ++i) order[static_cast<std::size_t>(--cursor[slots[i]])] = &list[i];
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSprites);
}
void BM_StableSort(benchmark::State& state) {
  const std::vector<Entry> source = entries();
  std::vector<Entry> list;
  for (auto _ : state) {
    list = source;
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSprites);
}
BENCHMARK(BM_BucketSort);
BENCHMARK(BM_StableSort);

}  // namespace
