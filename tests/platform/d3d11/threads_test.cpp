// The device's shared tables under concurrent creation (run under TSan).

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/d3d11_fixture.h"
#include "tests/support/d3d11_scene.h"

namespace {

using namespace platform::d3d11;
using d3d11_test::DeviceTest;

// Spins (yielding) until done() holds; false once the bound runs out, so a
// wait for another thread fails instead of hanging.
template <class Done>
bool spinUntil(Done done) {
  for (long spin = 0; spin < 100000000; ++spin) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

TEST_F(DeviceTest, LoaderThreadsCreateWhileRenderThreadsRecordAndSubmit) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  Multithread* multithread = nullptr;
  ASSERT_EQ(device_->queryInterface(&multithread), kOk);
  multithread->setMultithreadProtected(true);
  multithread->release();

  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  // Loader threads: textures, views and shared state objects.
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kRounds; ++i) {
        Texture2D* texture = makeTexture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource);
        ShaderResourceView* view = nullptr;
        EXPECT_EQ(device_->createShaderResourceView(texture, nullptr, &view), kOk);
        SamplerDesc desc;
        desc.addressU = (i + t) % 2 == 0 ? kAddressWrap : kAddressClamp;  // two shared objects
        SamplerState* sampler = nullptr;
        EXPECT_EQ(device_->createSamplerState(desc, &sampler), kOk);
        sampler->release();
        view->release();
        texture->release();
      }
    });
  }
  // Layer threads: each records into its own deferred context and submits
  // through the shared immediate context. A failed call is counted and ends
  // the thread's work; the test's own thread reports it.
  std::atomic<int> layerFailures{0};
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([this, &layerFailures] {
      DeviceContext* deferred = nullptr;
      Query* query = nullptr;
      Buffer* ring = makeBuffer(64, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
      if (device_->createDeferredContext(0, &deferred) != kOk ||
          device_->createQuery(QueryDesc{kQueryEvent, 0}, &query) != kOk) {
        layerFailures.fetch_add(1);
      }
      for (int i = 0; i < kRounds && deferred && query; ++i) {
        MappedSubresource m;
        if (deferred->map(ring, 0, kMapWriteDiscard, 0, &m) != kOk) {
          layerFailures.fetch_add(1);
          break;
        }
        static_cast<std::uint8_t*>(m.data)[0] = static_cast<std::uint8_t>(i);
        deferred->unmap(ring, 0);
        const std::uint32_t stride = 4;
        const std::uint32_t offset = 0;
        deferred->iaSetVertexBuffers(0, 1, &ring, &stride, &offset);
        deferred->draw(3, 0);
        deferred->end(query);
        CommandList* list = nullptr;
        if (deferred->finishCommandList(false, &list) != kOk) {
          layerFailures.fetch_add(1);
          break;
        }
        context_->executeCommandList(list, true);
        list->release();
        std::uint32_t done = 0;
        if (context_->getData(query, &done, 4, 0) != kOk) layerFailures.fetch_add(1);
      }
      if (query) query->release();
      ring->release();
      if (deferred) deferred->release();
    });
  }
  // A test thread reading the records meanwhile.
  std::atomic<bool> stop{false};
  std::thread reader([this, &stop] {
    while (!stop.load()) {
      (void)drawLog(context_).size();
      (void)creationCounts(device_);
    }
  });
  for (std::thread& t : threads) t.join();
  stop = true;
  reader.join();
  EXPECT_EQ(layerFailures.load(), 0);

  const CreationCounts counts = creationCounts(device_);
  EXPECT_EQ(counts.textures, 3u * kRounds);
  EXPECT_EQ(counts.samplerStates, 3u * kRounds);
  EXPECT_EQ(drawLog(context_).size(), 2u * kRounds);
  const std::vector<ValidationError> errors = validationErrors(device_);
  // Every draw lacks a vertex shader; nothing else may be reported.
  EXPECT_EQ(errors.size(), 2u * kRounds);
  for (const ValidationError& e : errors) EXPECT_EQ(e.code, ErrorCode::DrawWithoutVertexShader) << e.message;
}

// The screen's layer threads: each records typical draws into its own
// deferred context at once with the others; the lists then run in order.
TEST_F(DeviceTest, FourLayerThreadsRecordListsThatRunInOrder) {
  constexpr int kThreads = 4;
  constexpr std::uint32_t kDraws = 1000;
  ovn::test::TypicalScene scene;
  ASSERT_TRUE(scene.create(device_, context_, 64, 64));
  DeviceContext* deferred[kThreads] = {};
  for (DeviceContext*& d : deferred) ASSERT_EQ(device_->createDeferredContext(0, &d), kOk);
  CommandList* lists[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string name = "LayerSubThread" + std::to_string(t);
      pthread_setname_np(pthread_self(), name.c_str());
      UserDefinedAnnotation* annotation = nullptr;
      if (deferred[t]->queryInterface(&annotation) != kOk) return;
      const std::u16string marker(name.begin(), name.end());
      annotation->beginEvent(marker.c_str());
      scene.bind(deferred[t]);
      for (std::uint32_t i = 0; i < kDraws; ++i) scene.draw(deferred[t], i);
      annotation->endEvent();
      annotation->release();
      deferred[t]->finishCommandList(false, &lists[t]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (CommandList* list : lists) {
    ASSERT_NE(list, nullptr);
    context_->executeCommandList(list, false);
  }
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), kThreads * kDraws);
  for (int t = 0; t < kThreads; ++t) {
    const std::u16string marker = u"LayerSubThread" + std::u16string(1, static_cast<char16_t>(u'0' + t));
    EXPECT_EQ(drawCountInMarker(context_, marker.c_str()), kDraws);
    for (std::uint32_t i = 0; i < kDraws; i += kDraws / 4) {
      const DrawRecord& r = draws[t * kDraws + i];
      ASSERT_EQ(r.recordedOn, objectId(deferred[t])) << t << " " << i;
      EXPECT_EQ(r.markers, std::vector<std::u16string>{marker});
    }
  }
  EXPECT_TRUE(validationErrors(device_).empty());
  for (CommandList* list : lists) list->release();
  for (DeviceContext* d : deferred) d->release();
  scene.release();
}

TEST_F(DeviceTest, UnprotectedUseOfTheImmediateContextFromTwoThreadsIsReported) {
  ExpectErrors expected({ErrorCode::ImmediateContextRace});
  // Two threads take turns strictly, so only the overlap check can fire; we
  // make them overlap by holding the context through the multithread lock.
  Multithread* multithread = nullptr;
  ASSERT_EQ(device_->queryInterface(&multithread), kOk);
  UserDefinedAnnotation* annotation = nullptr;
  ASSERT_EQ(context_->queryInterface(&annotation), kOk);
  std::atomic<bool> inside{false};
  std::atomic<bool> leave{false};
  std::thread first([&] {
    multithread->enter();
    annotation->beginEvent(u"held");
    inside = true;
    spinUntil([&] { return leave.load(); });
    annotation->endEvent();
    multithread->leave();
  });
  if (!spinUntil([&] { return inside.load(); })) {
    leave = true;
    first.join();
    FAIL() << "the first thread never held the context";
  }
  EXPECT_TRUE(validationErrors(device_).empty());
  std::thread second([&] { context_->iaSetPrimitiveTopology(kTopologyTriangleList); });
  // The second call reports the overlap before it blocks on the lock.
  const bool reported = spinUntil([&] { return !validationErrors(device_).empty(); });
  leave = true;
  first.join();
  second.join();
  EXPECT_TRUE(reported) << "the overlap was not reported while it lasted";
  EXPECT_EQ(validationErrors(device_).size(), 1u);
  EXPECT_EQ(expected.count(ErrorCode::ImmediateContextRace), 1u);
  annotation->release();
  multithread->release();
}

}  // namespace
