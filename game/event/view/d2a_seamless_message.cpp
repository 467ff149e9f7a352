/*
 * Shows a battle message by laying two keyframed layouts and the strips of body_ over one another.
 * Control starts at create; query then polls the resources until all have loaded, and its first
 * success runs onLoaded, which binds a state object to each layout part found. After that the
 * setters fill in texts, faces, sides and verdict, open and close start the animations, execute
 * steps them and draw puts them out. The side, verdict and not-lost setters only store values that
 * are read when a label is next chosen, so they belong before open.
 */
#include "game/event/view/d2a_seamless_message.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_variable.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

std::uint32_t seamlessTextObjectId() {
  // Hashed on the first call only; later calls return the stored id.
  static const std::uint32_t id = ovn::crc32String(D2aSeamlessMessage::kTextObject);
  return id;
}

constexpr const char* kSubIconLines[] = {"t_line_01", "t_line_02", "t_line_03", "t_line_04"};

}  // namespace

D2aSeamlessMessage* D2aSeamlessMessage::instance_ = nullptr;

D2aSeamlessMessage* D2aSeamlessMessage::create(ovn::TaskBase* parent) {
  // An existing window wins over the arguments: a second call returns it even with another parent
  // or a null one.
  if (instance_) return instance_;
  if (!parent) return nullptr;
  instance_ = new ("D2aSeamlessMessage::instance_", 0) D2aSeamlessMessage(parent);
  return instance_;
}

D2aSeamlessMessage::D2aSeamlessMessage(ovn::TaskBase* parent)
    : D2aMessageBase(parent, "D2aSeamlessMessage", kWindowFile) {
  // The caption is built in a raw block, so the destructor has to take it apart in two steps. If
  // the allocation fails, caption_ stays null, and for that reason each use of it is guarded.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2aSeamlessMessage", 0)) {
    caption_ = new (block) ovn::D2aTask(kCaptionFile, 1);
  }
  defaultFace_.load(kDefaultFaceFile);
  cubeTexture_.load(kCubeFile);
  frameTexture_.load(kFrameFile);
  arrowTexture_.load(kArrowFile);
  // Index i pairs a buffer with its vertex count, and onLoaded hands the buffers out by the same
  // indices: 0 to the single line, 1 and 2 to the double line, 3 to the name. Reordering
  // kBufferVertices means changing both places.
  for (std::uint32_t i = 0; i < kBufferCount; ++i) {
    boxDrawParam_[i].allocate(kBufferVertices[i], "D2aSeamlessMessage::boxDrawParam_");
  }
}

D2aSeamlessMessage::~D2aSeamlessMessage() {
  // The state objects point into the layouts: unbound first.
  nameFaceState_ = D2aObjSideLoop();
  nameState_ = D2aObjSideInLoopOut();
  windowState_ = D2aObjBase();
  subWindowState_ = D2aObjGoodBadInLoopOut();
  subFaceState_ = D2aObjSideLoop();
  subIconState_ = D2aObjSideInLoopOut();
  if (caption_) {
    // Counterpart of the placement new in the constructor: the destructor is called by hand and
    // the block goes back to ovn::memory. A plain delete would not match that allocation.
    caption_->~D2aTask();
    ovn::memory::release(caption_);
    caption_ = nullptr;
  }
  // Clears the pointer so that create can make a new window later and getInstance never returns a
  // destroyed one.
  if (instance_ == this) instance_ = nullptr;
}

std::uint32_t D2aSeamlessMessage::getTextObjectId() const { return seamlessTextObjectId(); }

// ---- Readiness -----------------------------------------------------------------------------------

bool D2aSeamlessMessage::query() {
  if (!D2aMessageBase::query()) return false;
  // Every texture is asked each time, so each adopts its surface.
  bool loading = defaultFace_.updateWhenLoaded();
  // The call stands left of ||, since with loading first a true value would short-circuit and this
  // texture would not be asked in this pass.
  loading = cubeTexture_.updateWhenLoaded() || loading;
  loading = frameTexture_.updateWhenLoaded() || loading;
  loading = arrowTexture_.updateWhenLoaded() || loading;
  if (loading) return false;
  if (caption_) {
    if (!caption_->checkLoaded()) return false;
    caption_->applyCurrentFrame();
    setD2aTreeLayer(caption_, kLayer);
    setD2aTreeDepth(caption_, getUiDepth(kUiDepthIndex));
  }
  // Must run once only: onLoaded replaces body_ and rebinds the state objects, so a repeat on a
  // later query would drop the message and the animations in progress.
  if (!loaded_) onLoaded();
  loaded_ = true;
  return true;
}

void D2aSeamlessMessage::onLoaded() {
  // Comes before the references below are taken and filled; assigning a new body afterwards would
  // wipe the textures, buffers and angles just set.
  body_ = SeamlessMessageBody();
  SeamlessSingleLineStrip& single = body_.single();
  single.setTextures(&cubeTexture_, &frameTexture_);
  single.setBuffer(&boxDrawParam_[0]);
  SeamlessDoubleLineStrip& lines = body_.doubleLine();
  lines.setTextures(&cubeTexture_, &frameTexture_);
  lines.setBuffers(&boxDrawParam_[1], &boxDrawParam_[2]);
  SeamlessNameStrip& name = body_.name();
  name.setTextures(&cubeTexture_, &frameTexture_);
  name.setArrowTexture(&arrowTexture_);
  name.setBuffer(&boxDrawParam_[3]);
  // The three strips have different types, and a braced list needs one element type, hence the
  // casts to the common base.
  for (SeamlessStripBase* strip : {static_cast<SeamlessStripBase*>(&single), static_cast<SeamlessStripBase*>(&lines),
                                   static_cast<SeamlessStripBase*>(&name)}) {
    strip->setAngle(SeamlessStripBase::kWindowAngle);
  }
  // The lookups are nested because each part is a child of the one before: without the sub-window
  // neither icon nor face is searched for, and their state objects keep the default, unbound
  // value.
  if (ovn::D2aTask* sub = caption_ ? caption_->findChild(kSubWindow, 0) : nullptr) {
    subWindowState_ = D2aObjGoodBadInLoopOut(sub);
    subWindowState_.verdict_ = 0;
    if (ovn::D2aTask* icon = sub->findChild(kSubIcon, 0)) {
      pinD2aObjects(icon, kSubIconLines, sizeof kSubIconLines / sizeof kSubIconLines[0], kLineDepth);
      subIconState_ = D2aObjSideInLoopOut(icon, 1);
      if (ovn::D2aTask* face = icon->findChild(kFaceArea, 0)) subFaceState_ = D2aObjSideLoop(face, 1, 1);
    }
  }
  if (d2a_window_) {
    windowState_ = D2aObjBase(d2a_window_);
    ovn::D2aTask* name = d2a_window_->findChild(kNameArea, 0);
    // Bound even when name is null; setName therefore tests task() before it writes.
    nameState_ = D2aObjSideInLoopOut(name, 1);
    if (name) {
      if (ovn::D2aTask* face = name->findChild(kFaceArea, 0)) nameFaceState_ = D2aObjSideLoop(face, 1, 1);
    }
    if (const ovn::D2aVarPos* anchor = d2a_window_->findObjectVarPos(ovn::crc32String(kMessageAnchor))) {
      // Read once, at load. setMessagePos moves the anchor but leaves messagePos_ alone, so
      // getMessagePos keeps giving the layout's own place.
      messagePos_[0] = anchor->channels[0].evaluate(0.0f);
      messagePos_[1] = anchor->channels[1].evaluate(0.0f);
    }
  }
}

// ---- Frames ----------------------------------------------------------------------------------------

void D2aSeamlessMessage::execute(float dt) {
  D2aMessageBase::execute(dt);
  if (caption_) caption_->update(dt);
  body_.update(dt);
  nameFaceState_.updateFormatted(dt);
  nameState_.updateFormatted(dt);
  subWindowState_.updateFormatted(dt);
  subFaceState_.updateFormatted(dt);
  subIconState_.updateFormatted(dt);
  // windowState_ is a plain D2aObjBase without a side or verdict word, so it takes update where
  // the others take updateFormatted.
  windowState_.update(dt);
}

bool D2aSeamlessMessage::canDraw() const {
  if (!shown_) return false;
  const PauseTask* pause = PauseTask::getInstance();
  return !(pause && pause->isPausedBy(kPauseMenuBit));
}

void D2aSeamlessMessage::draw(float dt) {
  if (!canDraw()) return;
  D2aMessageBase::draw(dt);
  if (caption_) {
    const std::uint32_t root = ovn::crc32String("_root_");
    // Channels run x, y, scale x, scale y, depth, so 2 and 3 are the two scales; the last argument
    // is key 0. Both are set before the caption is drawn.
    caption_->setObjectPosByHash(root, kCaptionScaleX, 2, 0);
    caption_->setObjectPosByHash(root, kCaptionScaleY, 3, 0);
    caption_->draw();
  }
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    // The helper is shared, so its layer is saved and put back; otherwise whatever draws next
    // would land on kLayer. Without a helper the strips are left out, while both layouts are still
    // drawn.
    ovn::LayerListElement* saved = helper->getLayer();
    helper->setLayerIndex(kLayer);
    body_.draw();
    helper->setLayer(saved);
  }
}

// ---- Opening and closing --------------------------------------------------------------------------

void D2aSeamlessMessage::open() {
  D2aMessageBase::open();
  body_.startSequence(SeamlessMessageBody::kDirectionOpen);
  // playLoop picks the loop from notLost_ at this moment. After setNameFaceState(true, false),
  // side_ is 0 and notLost_ is 0, which gives "enemy_lose_loop".
  nameFaceState_.playLoop();
  nameState_.setStateFormatted(D2aObjSideInLoopOut::kIn, false);
  subWindowState_.setStateFormatted(D2aObjGoodBadInLoopOut::kIn, false);
  subFaceState_.playLoop();
  subIconState_.setStateFormatted(D2aObjSideInLoopOut::kIn, false);
}

void D2aSeamlessMessage::close() {
  D2aMessageBase::close();
  body_.startSequence(SeamlessMessageBody::kDirectionClose);
  // The label is formed from the side held now, not the one at open: a side_ of 0 here plays
  // "enemy_out" even if "player_in" was played before.
  nameState_.setStateFormatted(D2aObjSideInLoopOut::kOut, false);
  subWindowState_.setStateFormatted(D2aObjGoodBadInLoopOut::kOut, false);
  subIconState_.setStateFormatted(D2aObjSideInLoopOut::kOut, false);
}

void D2aSeamlessMessage::reset() {
  D2aMessageBase::reset();
  if (!caption_) return;
  caption_->setFrame(caption_->rangeStart());
  // Clears the playing bit alone. The complement is computed as an int, so it is cast back to the
  // width of flags_.
  caption_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

// ---- Speaker, texts and faces ----------------------------------------------------------------------

bool D2aSeamlessMessage::setName(const ovn::SimpleStringWide& name) {
  // An empty name leaves the previous text in place. True means the name was not empty, not that
  // an area was there to show it.
  if (name.empty()) return false;
  if (ovn::D2aTask* area = nameState_.task()) area->setText(kNameText, name.c_str());
  return true;
}

bool D2aSeamlessMessage::setFace(const ovn::Texture& face) {
  nameFaceState_.setTexture(kFaceObject, face);
  return true;
}

void D2aSeamlessMessage::setMessagePos(const float* position) {
  if (!d2a_window_ || !position) return;
  const std::uint32_t id = ovn::crc32String(kMessageAnchor);
  const ovn::D2aVarPos* anchor = d2a_window_->findObjectVarPos(id);
  if (!anchor) return;
  // The transform call takes all five channels at once, so scales and depth are read back and
  // passed through. With scales 1, 1 and depth 0, a position of (100, 50) writes {100, 50, 1, 1,
  // 0}.
  const float values[5] = {position[0], position[1], anchor->channels[2].evaluate(0.0f),
                           anchor->channels[3].evaluate(0.0f), anchor->channels[4].evaluate(0.0f)};
  d2a_window_->setObjectTransformByHash(id, values, 0);
}

void D2aSeamlessMessage::setLinesVisible(bool visible) {
  // Both strips get the flag, so the caller need not know whether a single or a double line is in
  // use.
  body_.single().setVisible(visible);
  body_.doubleLine().setVisible(visible);
}

void D2aSeamlessMessage::setNameStripVisible(bool visible) { body_.name().setVisible(visible); }

void D2aSeamlessMessage::setSingleLineMessage(std::int32_t mode, const ovn::SimpleStringWide& line,
                                              const ovn::SimpleStringWide& name) {
  body_.setSingleLine(mode, line.c_str(), name.c_str());
}

void D2aSeamlessMessage::setDoubleLineMessage(std::int32_t mode, const ovn::SimpleStringWide& line1,
                                              const ovn::SimpleStringWide& line2, const ovn::SimpleStringWide& name) {
  body_.setDoubleLine(mode, line1.c_str(), line2.c_str(), name.c_str());
}

void D2aSeamlessMessage::setAllVisible(bool visible) {
  setAnimMsgVisible(visible);
  setLinesVisible(visible);
  setNameStripVisible(visible);
  setSubIconVisible(visible);
  setSubTextVisible(visible);
}

void D2aSeamlessMessage::setAnimMsgVisible(bool visible) { windowState_.setObjectVisible(kAnimMarker, visible); }

// Here kSubIcon names an object in the sub-window, so the call goes through subWindowState_;
// subIconState_ and its animation are not touched.
void D2aSeamlessMessage::setSubIconVisible(bool visible) { subWindowState_.setObjectVisible(kSubIcon, visible); }

void D2aSeamlessMessage::setSubTextVisible(bool visible) { subWindowState_.setObjectVisible(kSubMarker, visible); }

void D2aSeamlessMessage::setSubText(std::int32_t verdict, const ovn::SimpleStringWide& text) {
  // Stored even when the sub-window is missing. It changes no label already playing: a verdict of
  // 1 set before open leads to "bad_s_in".
  subWindowState_.verdict_ = verdict;
  if (ovn::D2aTask* sub = subWindowState_.task()) sub->setText(kSubText, text.c_str());
}

void D2aSeamlessMessage::setSubFace(const ovn::Texture& face) { subFaceState_.setTexture(kFaceObject, face); }

void D2aSeamlessMessage::setNameFaceState(bool isEnemy, bool notLost) {
  // Covers the face only; the speaker area around it has its own side byte, set by setNameSide, so
  // changing the speaker's side takes both calls.
  nameFaceState_.side_ = isEnemy ? 0 : 1;
  nameFaceState_.notLost_ = notLost ? 1 : 0;
}

void D2aSeamlessMessage::setSubFaceState(bool isEnemy, bool notLost) {
  subFaceState_.side_ = isEnemy ? 0 : 1;
  subFaceState_.notLost_ = notLost ? 1 : 0;
  // The icon encloses the sub face and must show the same side, so one call sets both.
  subIconState_.side_ = isEnemy ? 0 : 1;
}

void D2aSeamlessMessage::setNameSide(bool isEnemy) { nameState_.side_ = isEnemy ? 0 : 1; }

}  // namespace vask
