/*
 * Tests of recording on a deferred context and replaying the result on the immediate one. Work is
 * recorded on deferred_, turned into a command list by finish() and run with executeCommandList on
 * context_; the outcome is then read back through the inspection calls, such as the draw and
 * marker logs, content versions, reference counts and subresource bytes. Checks made before the
 * list runs show that recording alone changes nothing. Tests release what they create, because the
 * base teardown expects no live objects, and those that draw without a vertex shader announce that
 * error first.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;

class DeferredTest : public d3d11_test::DeviceTest {
protected:
  // The base goes first because it creates the device that the deferred context is made from.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_EQ(device_->createDeferredContext(0, &deferred_), kOk);
  }
  // The deferred context is let go before the base teardown, which counts the objects still alive
  // and then releases the device.
  void TearDown() override {
    if (deferred_ != nullptr) deferred_->release();
    DeviceTest::TearDown();
  }
  // The caller owns the returned list and has to release it. With restore true the deferred
  // context keeps its state for the next recording; with false it starts again from the defaults.
  CommandList* finish(bool restore = false) {
    CommandList* list = nullptr;
    EXPECT_EQ(deferred_->finishCommandList(restore, &list), kOk);
    return list;
  }
  // Stays null until SetUp succeeds, hence the check in TearDown.
  DeviceContext* deferred_ = nullptr;
};

// Finishing belongs to the deferred context and polling a query to the immediate one; each refuses
// the other's call. The list and the second context are not released because their creation is
// expected to fail.
TEST_F(DeferredTest, OnlyTheRightContextFinishesOrPolls) {
  CommandList* list = nullptr;
  EXPECT_EQ(context_->finishCommandList(false, &list), kDxgiInvalidCall);
  Query* query = nullptr;
  ASSERT_EQ(device_->createQuery(QueryDesc{kQueryEvent, 0}, &query), kOk);
  std::uint32_t done = 0;
  EXPECT_EQ(deferred_->getData(query, &done, 4, 0), kDxgiInvalidCall);
  EXPECT_EQ(deferred_->getType(), kContextDeferred);
  DeviceContext* other = nullptr;
  // The flags argument has to be 0, as in SetUp; a 1 is refused.
  EXPECT_EQ(device_->createDeferredContext(1, &other), kInvalidArg);
  query->release();
}

// A deferred context checks a call when it records it, and its report names
// the context and the thread that recorded.
TEST_F(DeferredTest, ErrorsAreReportedWhenRecordedNamingTheRecordingContext) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  std::thread layer([this] {
    // The thread names itself before it draws, since the report quotes the name. Linux allows 15
    // characters plus the terminator, which this name fills exactly; a longer one would be
    // rejected and the message below would not match.
    pthread_setname_np(pthread_self(), "LayerSubThread1");
    deferred_->draw(3, 0);
  });
  // Joining first makes sure the draw is recorded before the errors are read, and that the two
  // threads never use the deferred context at once.
  layer.join();
  std::vector<ValidationError> errors = validationErrors(device_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, ErrorCode::DrawWithoutVertexShader);
  EXPECT_EQ(errors[0].contextId, objectId(deferred_));
  EXPECT_EQ(errors[0].message, "deferred context " + std::to_string(objectId(deferred_)) +
                                   " on thread 'LayerSubThread1': draw without a vertex shader");
  CommandList* list = finish();
  context_->executeCommandList(list, false);
  EXPECT_EQ(validationErrors(device_).size(), 1u) << "running the list reports nothing again";
  // The faulty draw was reported but still recorded, so replay counts it.
  EXPECT_EQ(drawCount(context_), 1u);
  EXPECT_EQ(expected.count(ErrorCode::DrawWithoutVertexShader), 1u);
  list->release();
}

TEST_F(DeferredTest, RecordedWorkRunsOnlyWhenTheListIsExecuted) {
  Texture2D* target = makeTexture(2, 2, kFormatR8G8B8A8Unorm, kBindRenderTarget);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &rtv), kOk);
  VertexShader* vs = nullptr;
  ASSERT_EQ(device_->createVertexShader(d3d11_test::kColorVsBlob.data(), d3d11_test::kColorVsBlob.size(), &vs), kOk);

  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  deferred_->clearRenderTargetView(rtv, red);
  deferred_->omSetRenderTargets(1, &rtv, nullptr);
  deferred_->vsSetShader(vs);
  deferred_->iaSetPrimitiveTopology(kTopologyTriangleStrip);
  deferred_->draw(4, 0);
  EXPECT_TRUE(drawLog(context_).empty());
  // Four texels of four bytes give 16 bytes, all still zero because the recorded clear has not
  // run.
  EXPECT_EQ(readSubresource(target, 0), std::vector<std::uint8_t>(16, 0));

  CommandList* list = finish();
  // One reference is the test's and one the list's, although both the clear and the target binding
  // name the view. Releasing the list brings the count back to 1 below.
  EXPECT_EQ(refCount(rtv), 2u) << "the list keeps what it names, once however often it names it";
  context_->executeCommandList(list, true);
  EXPECT_EQ(readSubresource(target, 0)[0], 255);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 1u);
  // The record names the context that recorded the draw, not the immediate one that ran it.
  EXPECT_EQ(draws[0].recordedOn, objectId(deferred_));
  EXPECT_EQ(draws[0].vs.shaderId, objectId(vs));
  EXPECT_EQ(draws[0].topology, kTopologyTriangleStrip);
  EXPECT_EQ(draws[0].renderTargets.at(0).second.resourceId, objectId(target));
  EXPECT_EQ(executedCommandListCount(context_), 1u);

  // A second run replays the same work.
  context_->executeCommandList(list, true);
  EXPECT_EQ(drawLog(context_).size(), 2u);
  list->release();
  EXPECT_EQ(refCount(rtv), 1u);
  rtv->release();
  target->release();
  vs->release();
}

TEST_F(DeferredTest, ListsStartFromTheDefaultStateAndRestoreOrClearTheImmediateOne) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  VertexShader* vs = nullptr;
  ASSERT_EQ(device_->createVertexShader(d3d11_test::kColorVsBlob.data(), d3d11_test::kColorVsBlob.size(), &vs), kOk);
  context_->vsSetShader(vs);
  context_->iaSetPrimitiveTopology(kTopologyLineList);
  deferred_->draw(2, 0);
  CommandList* list = finish();

  // The log ends up with four draws: 0 and 2 come from the list, 1 follows the run that restores
  // the immediate state, and 3 follows the run that clears it.
  context_->executeCommandList(list, true);
  context_->draw(2, 0);
  context_->executeCommandList(list, false);
  context_->draw(2, 0);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].vs.shaderId, 0u) << "the list does not see the immediate state";
  EXPECT_EQ(draws[0].topology, kTopologyUndefined);
  EXPECT_EQ(draws[1].vs.shaderId, objectId(vs)) << "restored";
  EXPECT_EQ(draws[1].topology, kTopologyLineList);
  EXPECT_EQ(draws[3].vs.shaderId, 0u) << "cleared";
  list->release();
  vs->release();
}

TEST_F(DeferredTest, FinishingWithRestoreCarriesTheStateIntoTheNextList) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  deferred_->iaSetPrimitiveTopology(kTopologyPointList);
  // This list is never executed, so the point list topology can reach the second list only through
  // the deferred context's own state. Finishing the second one without restore drops it, and the
  // third sees an undefined topology.
  CommandList* first = finish(true);
  deferred_->draw(1, 0);
  CommandList* second = finish(false);
  deferred_->draw(1, 0);
  CommandList* third = finish(false);
  context_->executeCommandList(second, false);
  context_->executeCommandList(third, false);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].topology, kTopologyPointList);
  EXPECT_EQ(draws[1].topology, kTopologyUndefined);
  first->release();
  second->release();
  third->release();
}

TEST_F(DeferredTest, MapsAreCapturedAtRecordingAndInstalledAtReplay) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  Buffer* ring = makeBuffer(8, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
  MappedSubresource m;
  // No discard has been recorded in this list yet, so there are no contents of its own to add to.
  EXPECT_EQ(deferred_->map(ring, 0, kMapWriteNoOverwrite, 0, &m), kInvalidArg) << "a list discards first";
  EXPECT_EQ(deferred_->map(ring, 0, kMapRead, 0, &m), kInvalidArg);
  const std::uint32_t stride = 4;
  const std::uint32_t offset = 0;
  deferred_->iaSetVertexBuffers(0, 1, &ring, &stride, &offset);
  ASSERT_EQ(deferred_->map(ring, 0, kMapWriteDiscard, 0, &m), kOk);
  std::memset(m.data, 0x11, 4);
  deferred_->unmap(ring, 0);
  deferred_->draw(1, 0);
  // Allowed now because the same list has already discarded the buffer. It keeps the first four
  // bytes and fills bytes 4 to 7, which the draw starting at vertex 1 reads with a stride of 4.
  ASSERT_EQ(deferred_->map(ring, 0, kMapWriteNoOverwrite, 0, &m), kOk);
  std::memset(static_cast<std::uint8_t*>(m.data) + 4, 0x22, 4);
  deferred_->unmap(ring, 0);
  deferred_->draw(1, 1);
  // Taken after both maps are recorded, so the comparisons show that neither unmapping nor
  // finishing touches the buffer, and that replay does.
  const std::uint64_t before = contentVersion(ring);
  CommandList* list = finish();
  EXPECT_EQ(contentVersion(ring), before) << "nothing reaches the buffer before the list runs";

  context_->executeCommandList(list, false);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 2u);
  const std::vector<std::uint8_t> seen = contentsSeen(context_, draws[1].vertexBuffers.at(0).second);
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}));
  EXPECT_GT(draws[0].vertexBuffers.at(0).second.version, before) << "the list's contents arrived when it ran";
  // The next list must discard again.
  EXPECT_EQ(deferred_->map(ring, 0, kMapWriteNoOverwrite, 0, &m), kInvalidArg);
  list->release();
  ring->release();
}

// A discard gives the list contents of its own (which a large buffer takes
// over when the list runs): writes on the immediate context in between
// never reach them, and running the list again puts them back.
TEST_F(DeferredTest, DiscardedContentsStayTheListsWhateverTheBufferGetsAfter) {
  // One small buffer and one of 1 MiB (1 << 20 bytes), so both ways of installing the contents are
  // covered.
  for (const std::uint32_t bytes : {64u, 1u << 20}) {
    Buffer* ring = makeBuffer(bytes, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
    MappedSubresource m;
    ASSERT_EQ(deferred_->map(ring, 0, kMapWriteDiscard, 0, &m), kOk);
    // Only bytes 8 to 11 are written. The rest of a discarded buffer has no promised value, so
    // later checks compare with what the first run left.
    std::memset(static_cast<std::uint8_t*>(m.data) + 8, 0x11, 4);
    deferred_->unmap(ring, 0);
    CommandList* list = finish();

    context_->executeCommandList(list, false);
    const std::vector<std::uint8_t> listed = readSubresource(ring, 0);
    ASSERT_EQ(listed.size(), bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(listed.begin() + 8, listed.begin() + 12), std::vector<std::uint8_t>(4, 0x11));
    // Writes in place over the contents the list installed; if the list shared that memory, its
    // second run would bring back the 0x22 bytes.
    ASSERT_EQ(context_->map(ring, 0, kMapWriteNoOverwrite, 0, &m), kOk);
    std::memset(m.data, 0x22, 4);
    context_->unmap(ring, 0);
    std::vector<std::uint8_t> written = listed;
    std::memset(written.data(), 0x22, 4);
    EXPECT_EQ(readSubresource(ring, 0), written) << bytes << " bytes";
    context_->executeCommandList(list, false);
    EXPECT_EQ(readSubresource(ring, 0), listed) << bytes << " bytes: the list's own contents again";
    ASSERT_EQ(context_->map(ring, 0, kMapWriteDiscard, 0, &m), kOk);
    std::memset(m.data, 0x33, bytes);
    context_->unmap(ring, 0);
    // Released while the buffer holds newer contents, which must survive the list going away.
    list->release();
    EXPECT_EQ(readSubresource(ring, 0), std::vector<std::uint8_t>(bytes, 0x33)) << bytes << " bytes";
    ring->release();
  }
}

TEST_F(DeferredTest, UpdatesCopyTheSourceWhenRecorded) {
  Buffer* constants = makeBuffer(16, kUsageDefault, kBindConstantBuffer, 0);
  std::uint8_t source[16];
  std::memset(source, 3, sizeof source);
  deferred_->updateSubresource(constants, 0, nullptr, source, 0, 0);
  // Overwriting the source after recording tells a copy from a kept pointer: replay must yield 3,
  // not 4.
  std::memset(source, 4, sizeof source);
  CommandList* list = finish();
  EXPECT_EQ(readSubresource(constants, 0), std::vector<std::uint8_t>(16, 0));
  context_->executeCommandList(list, false);
  EXPECT_EQ(readSubresource(constants, 0), std::vector<std::uint8_t>(16, 3));
  list->release();
  constants->release();
}

TEST_F(DeferredTest, EventQueryIsDoneOnlyAfterItsListRan) {
  Query* query = nullptr;
  ASSERT_EQ(device_->createQuery(QueryDesc{kQueryEvent, 0}, &query), kOk);
  deferred_->end(query);
  CommandList* list = finish();
  std::uint32_t done = 0;
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse);
  // Polling again does not complete the query, since its end is still only in the list.
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse);
  // Set before the list runs, so the first poll afterwards still answers kFalse and the second
  // succeeds.
  setQueryPendingPolls(1);
  context_->executeCommandList(list, true);
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse) << "held back one poll";
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kOk);
  list->release();
  query->release();
}

TEST_F(DeferredTest, MarkersReplayInOrderWithTheWork) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});
  UserDefinedAnnotation* annotation = nullptr;
  ASSERT_EQ(deferred_->queryInterface(&annotation), kOk);
  // The calls return the zero-based nesting level, so the outermost event gives 0 both at its
  // begin and at its end.
  EXPECT_EQ(annotation->beginEvent(u"2D Object"), 0);
  deferred_->draw(3, 0);
  EXPECT_EQ(annotation->endEvent(), 0);
  annotation->setMarker(u"after");
  CommandList* list = finish();
  EXPECT_TRUE(markerLog(context_).empty());
  context_->executeCommandList(list, false);
  const std::vector<MarkerRecord> markers = markerLog(context_);
  // Begin, end and the single marker are one record each, which puts the marker at index 2.
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[0].name, u"2D Object");
  EXPECT_EQ(markers[2].kind, MarkerKind::Marker);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 1u);
  // Only the event open around the draw is attached to it; the marker set afterwards is not.
  EXPECT_EQ(draws[0].markers, std::vector<std::u16string>{u"2D Object"});
  list->release();
  annotation->release();
}

}  // namespace

namespace {

// Copies of whole depth subresources are what the runtime allows; recorded
// ones run as recorded.
TEST_F(DeferredTest, RecordedDepthCopiesRunWhole) {
  Texture2D* depth = nullptr;
  DepthStencilView* view = makeDepthTarget(2, 2, &depth);
  ASSERT_NE(view, nullptr);
  Texture2D* copy = makeTexture(2, 2, kFormatR24G8Typeless, kBindDepthStencil);
  deferred_->clearDepthStencilView(view, kClearDepth | kClearStencil, 1.0f, 7);
  // The null box selects the whole subresource, and the copy has the same size and format as the
  // source.
  deferred_->copySubresourceRegion(copy, 0, 0, 0, 0, depth, 0, nullptr);
  CommandList* list = finish();
  context_->executeCommandList(list, false);
  EXPECT_EQ(readSubresource(copy, 0), readSubresource(depth, 0));
  // In this format the low 24 bits of a texel are depth and the top 8 are stencil, so byte 3 of
  // the first texel holds the cleared stencil value.
  EXPECT_EQ(readSubresource(copy, 0)[3], 7);
  EXPECT_TRUE(validationErrors(device_).empty());
  list->release();
  view->release();
  copy->release();
  depth->release();
}

}  // namespace
