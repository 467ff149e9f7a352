// The map, texture and camera-animation views over the real loader and
// renderer: the picture's place, size and draw command, the camera
// animation's frame, wrap, pause, screen camera and panel texts, the error
// line of a file without an animation, and the map view's placement.
#include "tools/debug/viewer/view_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/camera_animation.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/frame/render_manager.h"
#include "game/stage/area/map_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/camera_animation_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/task_frames.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn::test::view_resource_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

std::vector<std::string>& traced() {
  static std::vector<std::string> labels;
  return labels;
}
void trace(const char* label) { traced().emplace_back(label ? label : ""); }
bool tracedHas(const std::string& text) {
  return std::find(traced().begin(), traced().end(), text) != traced().end();
}

class ResourceViews : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    Controller::create();
    ImguiManager::createInstance();
    ImguiManager::setWidgetTrace(&trace);
    traced().clear();
    const std::vector<std::uint8_t> picture = makeDds2D(256, 128, 1, 87).bytes();
    platform::file::addMemoryFile("tex/picture.dds", picture.data(), picture.size());
    // One animation 100 frames long at 30 a second: the eye rises from 1 to
    // 3, the target stays at the origin, 45 degrees wide.
    CameraAnimationSpec camera;
    camera.name = "orbit";
    camera.curves[0].keys = {{0.0f, 45.0f}};
    camera.curves[2].keys = {{0.0f, 1.0f}, {100.0f, 3.0f}};
    camera.curves[3].keys = {{0.0f, -5.0f}};
    addFile("cam/orbit.xsca", writeCameraAnimationFile({camera}, false));
    addFile("cam/none.xsca", writeCameraAnimationFile({}, false));
  }
  void TearDown() override {
    ImguiManager::setWidgetTrace(nullptr);
    root_.destroyChildren();
    ImguiManager::destroyInstance();
    Controller::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    if (config_) config_->flustumCulling = true;
    DrawTest::TearDown();
  }
  static void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  template <class View>
  View* open(const char* path) {
    auto* view = new (View::kTag) View(&root_, path);
    bool ready = false;
    for (int pass = 0; pass < 1000 && !(ready = view->query()); ++pass) Loader::getInstance()->update();
    EXPECT_TRUE(ready) << path;
    return view;
  }
  // The last command of the 2D layer once the open batches are queued.
  const RenderCommand* last2D() {
    helper_->flush(-1);
    return lastEntry(LayerManager::k2DObject);
  }

  TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(ResourceViews, ATextureIsCentredAtItsScaleAndDrawnPlainOrMonochrome) {
  ViewTexture* view = open<ViewTexture>("tex/picture.dds");
  EXPECT_EQ(view->kind(), ViewTexture::kKind);
  ASSERT_EQ(view->pictureWidth(), 256u);
  ASSERT_EQ(view->pictureHeight(), 128u);
  view->setScale(2.0f);
  ViewTexture::Placement at = view->placement(1920.0f, 1080.0f);
  EXPECT_EQ(at.width, 512.0f);
  EXPECT_EQ(at.height, 256.0f);
  EXPECT_EQ(at.x, 704.0f);
  EXPECT_EQ(at.y, 412.0f);
  EXPECT_EQ(at.mode, 8u);
  EXPECT_FALSE(at.mono);
  view->setMono(true);
  at = view->placement(1920.0f, 1080.0f);
  EXPECT_EQ(at.mode, 7u);
  EXPECT_TRUE(at.mono);

  // Drawn: the plain quad, then (mono on) the monochrome command, both of
  // the view's texture; the first frame at the viewer's order, then 10.
  view->setMono(false);
  view->setDrawOrder(3.0f);
  view->draw(kFrame);
  const RenderCommand* plain = last2D();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<const DrawHelper::ComDrawTextureMono*>(plain->item), nullptr);
  const auto* plainQuad = dynamic_cast<const DrawHelper::ComDrawTexture*>(plain->item);
  ASSERT_NE(plainQuad, nullptr);
  EXPECT_EQ(plainQuad->texture_, view->texture());
  EXPECT_EQ(plainQuad->vertexCount_ > 0, true);
  EXPECT_EQ(view->placement(1920.0f, 1080.0f).depth, 10.0f);  // later frames
  EXPECT_EQ(view->drawOrder(), 3.0f);                          // the viewer's, untouched
  view->setMono(true);
  nextLists();
  view->draw(kFrame);
  helper_->flush(-1);
  const std::vector<const RenderCommand*> drawn = entries(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 1u);
  const auto* monoQuad = dynamic_cast<const DrawHelper::ComDrawTextureMono*>(drawn[0]->item);
  ASSERT_NE(monoQuad, nullptr);
  EXPECT_EQ(monoQuad->texture_, view->texture());

  // The panel gives the picture's own size.
  view->showPanel();
  EXPECT_TRUE(tracedHas("size: 256 x 128"));
  EXPECT_TRUE(tracedHas("mono"));

  // A picture that does not load: active, 0 x 0, no panel.
  traced().clear();
  ViewTexture* missing = open<ViewTexture>("tex/absent.dds");
  EXPECT_EQ(missing->placement(1920.0f, 1080.0f).width, 0.0f);
  missing->draw(kFrame);
  missing->showPanel();
  EXPECT_TRUE(traced().empty());
}

TEST_F(ResourceViews, TheCameraAnimationSetsTheScreensCameraAndWrapsAtItsLength) {
  ViewXsca* view = open<ViewXsca>("cam/orbit.xsca");
  ASSERT_NE(view->animation(), nullptr);
  EXPECT_EQ(view->animation()->length_, 100.0f);
  config_->flustumCulling = true;
  view->setFrame(50.0f);
  view->execute(kFrame);
  EXPECT_FALSE(config_->flustumCulling);  // model culling off while it runs
  EXPECT_TRUE(view->valid());
  EXPECT_NEAR(view->eye().y, 2.0f, 1e-4f);
  EXPECT_NEAR(view->eye().z, -5.0f, 1e-4f);
  const std::int32_t kind = 0;
  const RenderCamera* screen = manager_->getCamera(kind, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_NEAR(screen->eye_.y, 2.0f, 1e-4f);
  EXPECT_NEAR(view->frame(), 51.0f, 1e-4f);

  // Frame 99.5 at speed 1 and a 30th of a second goes to 100.5 and wraps.
  view->setFrame(99.5f);
  view->execute(kFrame);
  EXPECT_NEAR(view->frame(), 0.5f, 1e-4f);

  // Paused: the frame stays, the camera is still set.
  view->setPaused(true);
  view->setFrame(25.0f);
  RenderCamera* camera = manager_->getCamera(kind, 0);
  camera->eye_ = math::Vector4{};
  view->execute(kFrame);
  EXPECT_EQ(view->frame(), 25.0f);
  EXPECT_NEAR(camera->eye_.y, 1.5f, 1e-4f);

  // The panel's texts.
  view->showPanel();
  EXPECT_TRUE(tracedHas("index  1/1 (orbit)"));
  EXPECT_TRUE(tracedHas("frame  25.00/100.00"));
  EXPECT_TRUE(tracedHas("parent: none"));
  EXPECT_TRUE(tracedHas("position: 0.00, 1.50, -5.00"));
  char fov[64];
  ViewXsca::formatFov(fov, sizeof fov, 0.785398f);
  EXPECT_STREQ(fov, "fov: 0.79 / 45.00");

  view->restart();
  EXPECT_EQ(view->frame(), 0.0f);
  EXPECT_FALSE(view->paused());
  // Destroying the view turns model culling back on.
  view->destroyNow();
  EXPECT_TRUE(config_->flustumCulling);
}

TEST_F(ResourceViews, AFileWithoutAnAnimationGivesItsErrorLineOnceUntilRestarted) {
  Viewer* viewer = Viewer::create(&root_);
  ViewUI* ui = ViewUI::create(&root_);
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(viewer->openFile("cam/none.xsca", false, 0));
  auto* view = dynamic_cast<ViewXsca*>(viewer->currentView());
  ASSERT_NE(view, nullptr);
  for (int pass = 0; pass < 1000 && !view->query(); ++pass) Loader::getInstance()->update();
  RenderCamera* camera = manager_->getCamera(0, 0);
  camera->eye_ = math::Vector4{7.0f, 7.0f, 7.0f, 0.0f};
  for (int i = 0; i < 3; ++i) view->execute(kFrame);
  const std::vector<std::string> once = {"cam/none.xsca のカメラアニメーションが見つかりません。"};
  EXPECT_EQ(ui->errorLines(), once);
  EXPECT_EQ(camera->eye_.x, 7.0f);  // the camera is left alone
  EXPECT_FALSE(view->valid());
  view->showPanel();
  EXPECT_FALSE(tracedHas("parent: none"));
  view->restart();
  view->execute(kFrame);
  EXPECT_EQ(ui->errorLines().size(), 2u);
  // A file that does not load behaves the same.
  ViewXsca* absent = open<ViewXsca>("cam/absent.xsca");
  EXPECT_EQ(absent->animation(), nullptr);
  absent->execute(kFrame);
  EXPECT_EQ(ui->errorLines().size(), 3u);
}

TEST_F(ResourceViews, AMapViewIsActiveWithItsMapAndPlacesItByThePlacementItIsGiven) {
  auto* view = new (ViewMap::kTag) ViewMap(&root_, "map/absent.map");
  ASSERT_NE(view->mapTask(), nullptr);
  EXPECT_EQ(view->mapTask()->parent(), view);
  const int frames = framesWhile(&root_, [&] {
    Loader::getInstance()->update();
    return !view->isActive();
  });
  EXPECT_LT(frames, 100);
  EXPECT_TRUE(view->mapTask()->isActive());
  view->setPosition({1.0f, 2.0f, 3.0f, 0.0f});
  view->setRotation({0.5f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(view->getPosition().y, 2.0f);
  EXPECT_EQ(view->getRotation().x, 0.5f);
  // The map's transform: the rotation, then the position.
  math::Matrix4 expected = math::makeRotationFromAngles({0.5f, 0.0f, 0.0f, 0.0f});
  expected.row[3] = math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  EXPECT_EQ(std::memcmp(&expected, &view->mapTask()->transform_, sizeof expected), 0);
  EXPECT_FALSE(view->canOpen("a.mtb", false, 0));
  EXPECT_EQ(view->getModel(), nullptr);
}

}  // namespace
}  // namespace ovn::test::view_resource_test
