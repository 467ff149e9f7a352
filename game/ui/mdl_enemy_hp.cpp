/*
 * Draws the gauge that floats above an owner: a frame with a bar, a name and a job line, two
 * icons, and a cursor while the lock-on flag is set. The text and value setters store into the
 * current record or the gauge; update() turns that, the owner's state and the camera into fade,
 * anchor, scale, text positions and vertices, and drawPass() submits them, so update() must come
 * first in a frame. query() is called again and again until textures, cursor and fixed texts are
 * ready. The HUD list, the service table and the network flag are shared by all gauges, and each
 * service has a fallback for when its entry is null.
 */
#include "game/ui/mdl_enemy_hp.h"

#include <atomic>
#include <cmath>
#include <new>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

// Not owned here. The constructor adds the gauge to this list and the destructor removes it from
// whatever list is set by then, so the pointer has to stay valid or be set to null while gauges
// live.
MdlEnemyHP::HudList* hudList = nullptr;
const MdlEnemyHPServices* services = nullptr;
// Set by message 220060 and cleared when a new HUD list is installed. Relaxed order is enough
// because the flag guards no other data.
std::atomic<bool> networkStarted{false};

// The order is the job id: query() loads key i into jobNames_[i], and setJobName() indexes with
// the same 0 to 2.
constexpr const char* kJobKeys[3] = {"SYS_PN_jobname_agressor", "SYS_PN_jobname_messenger", "SYS_PN_jobname_master"};
constexpr std::int32_t kNameFont = 7;
constexpr std::int32_t kOutlineFont = 1;
constexpr std::int32_t kIconFont = 12;

// The cell (column, row) of icon values 0 to 4 in the 4 x 2 atlas.
constexpr std::int32_t kIconCells[5][2] = {{1, 0}, {0, 0}, {2, 0}, {3, 0}, {0, 1}};

struct Rgba {
  std::uint8_t r, g, b, a;
};
// Indexed by frameStyle. Entry 0 has zero alpha, so a record whose style was never chosen shows
// neither frame nor bar; entry 4 is used for a hostile gauge that is full_. The bar table below
// has the same order.
constexpr Rgba kFrameColors[5] = {{0, 0, 0, 0}, {0, 100, 255, 255}, {170, 35, 20, 255}, {0, 128, 0, 255}, {192, 172, 0, 255}};
constexpr Rgba kBarColors[5] = {{0, 0, 0, 0}, {0, 240, 255, 255}, {250, 35, 10, 255}, {0, 240, 0, 255}, {255, 220, 0, 255}};
constexpr Rgba kMdlEnemyHpWhite = {255, 255, 255, 255};
// Indexed by textStyle - 1, through styleColor(). There is no entry for style 4, which is why
// update() gives a full hostile gauge frame style 4 but leaves its text style at 2 or 3.
constexpr Rgba kTextFill[3] = {{0, 220, 255, 255}, {250, 35, 10, 255}, {0, 240, 0, 255}};
constexpr Rgba kTextOutline[3] = {{0, 60, 80, 255}, {80, 0, 0, 255}, {0, 128, 0, 255}};
constexpr Rgba kTextShadow[3] = {{0, 60, 80, 255}, {20, 0, 0, 255}, {0, 80, 0, 255}};
constexpr Rgba kIconText = {15, 15, 15, 255};
constexpr Rgba kRed = {255, 40, 40, 255};
constexpr Rgba kGreenRgba = {0, 255, 0, 255};
constexpr Rgba kCyan = {0, 220, 255, 255};
constexpr Rgba kNone = {0, 0, 0, 0};

bool isHostile(std::int32_t category) { return category == 0 || category == 2 || category == 4; }

// A colour with its alpha times the fade: the vertices' RGBA word (red low)
// or the font's 0xAARRGGBB.
std::uint32_t rgbaWord(const Rgba& c, float alpha) {
  return packColorRgba8(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f * alpha);
}
// The half rounds to nearest: alpha 255 at fade 0.5 gives 128, so white becomes 0x80FFFFFF. The
// clamp comes before the cast because converting a float outside the integer's range is undefined.
std::uint32_t argbWord(const Rgba& c, float alpha) {
  float a = c.a * alpha + 0.5f;
  a = a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a);
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
         (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

// Styles 1 to 3 pick entries 0 to 2; any other style gives white. The results are references to
// constants, so they outlive the call.
const Rgba& styleColor(const Rgba (&table)[3], std::int32_t style) {
  return style >= 1 && style <= 3 ? table[style - 1] : kMdlEnemyHpWhite;
}

// -1 means no icon and returns a colour with zero alpha, so the quad is still submitted but can't
// be seen. Only value 0 depends on the category.
const Rgba& iconColor(std::int32_t value, std::int32_t category) {
  switch (value) {
    case -1: return kNone;
    case 0: return isHostile(category) ? kRed : kCyan;
    case 1: return kRed;
    case 2: return kGreenRgba;
    case 3:
    case 4: return kCyan;
    default:
      return kMdlEnemyHpWhite;
  }
}

// At most kTextChars - 1 characters of text.
void copyBounded(ovn::SimpleStringWide& out, const char16_t* text) {
  if (!text) {
    out = ovn::SimpleStringWide();
    return;
  }
  // One place is kept for the terminator, and longer text is cut without notice.
  std::uint64_t n = 0;
  while (n < MdlEnemyHP::kTextChars - 1 && text[n]) ++n;
  out.assign(text, n);
}

// Looks for the exact, case-sensitive tag anywhere in the text. The inner loop can't run past the
// end, because the text's terminator never equals a tag character and stops the match. The text
// must not be null.
bool hasOlFont(const char16_t* text) {
  static constexpr char16_t kTag[] = u"<olfont>";
  for (const char16_t* at = text; *at; ++at) {
    std::size_t i = 0;
    while (kTag[i] && at[i] == kTag[i]) ++i;
    if (!kTag[i]) return true;
  }
  return false;
}

// Quad q (six vertices from 6q) centred on (cx, cy), w x h; the upper
// corners shifted right and the lower ones left by skew; texture rectangle
// (u0, v0)-(u1, v1).
void writeQuad(float (*pos)[4], float (*uv)[4], std::uint32_t* colors, std::int32_t q, float cx, float cy, float w,
               float h, float skew, const float rect[4], std::uint32_t color) {
  // Corners: top-left, top-right, bottom-left; top-right, bottom-right, bottom-left.
  static constexpr std::int32_t kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (std::int32_t i = 0; i < 6; ++i) {
    // Quad 1 fills vertices 6 to 11. The corners form two separate triangles, so no index list is
    // needed.
    const std::int32_t v = q * 6 + i;
    const std::int32_t sx = kCorners[i][0];
    const std::int32_t sy = kCorners[i][1];
    // A skew of 4.5 on a height of 9 moves the top 4.5 right and the bottom 4.5 left, a slant of
    // 45 degrees; the width stays w at every height.
    pos[v][0] = cx + (sx ? 0.5f : -0.5f) * w + (sy ? -skew : skew);
    pos[v][1] = cy + (sy ? 0.5f : -0.5f) * h;
    pos[v][2] = 0.0f;
    pos[v][3] = 1.0f;
    uv[v][0] = sx ? rect[2] : rect[0];
    uv[v][1] = sy ? rect[3] : rect[1];
    uv[v][2] = 0.0f;
    uv[v][3] = 1.0f;
    colors[v] = color;
  }
}

// Each cell is a quarter of the atlas wide and half of it high. Value 4 is cell (0, 1), which
// gives (0, 0.5)-(0.25, 1). Values outside 0 to 4, including -1, take the cell of value 1; for -1
// the transparent colour hides it.
void iconRect(std::int32_t value, float out[4]) {
  const std::int32_t cell = value >= 0 && value <= 4 ? value : 1;
  out[0] = kIconCells[cell][0] * 0.25f;
  out[1] = kIconCells[cell][1] * 0.5f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.5f;
}

// Without a font or with empty text the width is 0, so centring then leaves x at the anchor.
float measure(const ovn::Font* font, float size, const ovn::SimpleStringWide& text, std::int32_t fontId,
              float spacing) {
  return font && !text.empty() ? font->measureText(size, text.c_str(), true, fontId, spacing) : 0.0f;
}

// Shadow pass then eight-way outline pass, the fill on top each time.
void drawLine(float x, float y, float size, float spacing, const char16_t* text, std::int32_t fontId,
              std::uint32_t fill, std::uint32_t shadow, float shadowOffset, std::uint32_t outline, float radius) {
  // An offset of 0 skips the shadow pass, which is how the icon texts are drawn with an outline
  // alone.
  if (shadowOffset > 0.0f) {
    ovn::Font::drawTextW(x, y, MdlEnemyHP::kDepth, size, size, text, fill, 1, fontId, spacing, 1, shadowOffset,
                         shadowOffset, shadow);
  }
  ovn::Font::drawTextW(x, y, MdlEnemyHP::kDepth, size, size, text, fill, 1, fontId, spacing, 3, radius, radius,
                       outline);
}

}  // namespace

void MdlEnemyHP::setHudList(HudList* list) {
  hudList = list;
  // A new list starts with the flag cleared, so in network play gauges wait for message 220060
  // again. Passing null leaves the flag as it is.
  if (list) networkStarted.store(false, std::memory_order_relaxed);
}

MdlEnemyHP::HudList* MdlEnemyHP::getHudList() { return hudList; }

void MdlEnemyHP::setServices(const MdlEnemyHPServices* table) { services = table; }

bool MdlEnemyHP::isNetworkStarted() { return networkStarted.load(std::memory_order_relaxed); }

// Height added to the owner's y before it is projected to the screen: kind 603 at y 10 is anchored
// at 15.5. Kinds not listed get 1.8.
float MdlEnemyHP::anchorHeightOf(std::int32_t kind) {
  if (kind == 1 || kind == 2 || kind == 10) return 1.5f;
  if (kind == 3 || kind == 17) return 1.6f;
  if (kind == 6) return 1.85f;
  if (kind == 13) return 2.5f;
  if ((kind >= 4 && kind <= 5) || (kind >= 7 && kind <= 9) || kind == 11 || kind == 12 || (kind >= 14 && kind <= 16) ||
      (kind >= 21 && kind <= 30) || kind == 290 || kind == 291 || kind == 293 || kind == 294 || kind == 604 ||
      kind == 605) {
    return 2.0f;
  }
  switch (kind) {
    case 292: return 1.7f;
    case 601: return 2.4f;
    case 602:
    case 606: return 2.7f;
    case 603: return 5.5f;
    case 701: return 0.8f;
    default: return 1.8f;
  }
}

MdlEnemyHP* MdlEnemyHP::create(ovn::TaskBase* owner, std::int32_t kind, std::int32_t category, std::int32_t textMode,
                               const char16_t* jobLine, const char16_t* name, bool boss, bool noLabel) {
  if (!owner) return nullptr;
  return new ("MdlEnemyHP") MdlEnemyHP(owner, kind, category, textMode, jobLine, name, boss, noLabel);
}

MdlEnemyHP::MdlEnemyHP(ovn::TaskBase* owner, std::int32_t kind, std::int32_t category, std::int32_t textMode,
                       const char16_t* jobLine, const char16_t* name, bool boss, bool noLabel)
    : HudBase(owner, "MdlEnemyHP", kKindAll, 1, 0),
      subscription_(static_cast<std::int32_t>(kCategoryMask),
                    [this](const message::messageData& message) { onMessage(message); }) {
  // The texts go through the setters, which write to the current record, while category and text
  // mode go straight to record 0. The texture loads are only started here; query() waits for them.
  setDisplayFlags(kBoss, boss);
  setDisplayFlags(kNoLabel, noLabel);
  setKind(kind);
  setJobLine(jobLine);
  setName(name);
  records_[0].category = category;
  records_[0].textMode = textMode;
  hudUtility::loadTexture(kFrameTexture, frameTexture_);
  hudUtility::loadTexture(kIconTexture, iconTexture_);
  cursor_ = ovn::memory::createTagged<ovn::D2aTask>("MdlEnemyHP::cursor", ovn::memory::getHeap(0), kCursorLayout, 1);
  // Done last, so the list receives a gauge whose records, textures and cursor are already set up.
  if (hudList) hudList->addHud(this);
}

MdlEnemyHP::~MdlEnemyHP() {
  // The gauge leaves the list before the cursor is destroyed, so the list no longer holds it while
  // it is being torn down.
  if (hudList) hudList->removeHud(this);
  ovn::memory::destroyTagged(cursor_);
}

void MdlEnemyHP::setText(ovn::SimpleStringWide& out, bool* outline, const char16_t* text) {
  if (outline) *outline = false;
  // Tagged text is run through the text database, which turns it into a record whose plain text is
  // kept; without a database the raw text is stored, tag included. In both cases the outline flag
  // is set, and drawTexts() then uses the other font.
  if (text && hasOlFont(text)) {
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      ovn::TextRecord record;
      texts->setRecordText(record, text);
      copyBounded(out, record.getText().empty() ? u"" : record.getText().c_str());
    } else {
      copyBounded(out, text);
    }
    if (outline) *outline = true;
    return;
  }
  copyBounded(out, text);
}

void MdlEnemyHP::setJobLine(const char16_t* text) {
  GaugeEntry& entry = getGaugeEntry();
  setText(entry.jobLine, &entry.jobLineOutline, text);
}

void MdlEnemyHP::setName(const char16_t* text) {
  GaugeEntry& entry = getGaugeEntry();
  setText(entry.name, &entry.nameOutline, text);
}

void MdlEnemyHP::setExtraText(const char16_t* text) { setText(getGaugeEntry().extraText, nullptr, text); }

void MdlEnemyHP::setJobName(std::int32_t id) {
  // The id is kept even when its name isn't loaded yet: the line is cleared for now, and query()
  // calls this again once the names are there. A negative id clears the line for good.
  jobName_ = id;
  GaugeEntry& entry = getGaugeEntry();
  if (id >= 0 && id <= 2 && !jobNames_[id].empty()) {
    setText(entry.jobLine, &entry.jobLineOutline, jobNames_[id].c_str());
  } else {
    entry.jobLine = ovn::SimpleStringWide();
    entry.jobLineOutline = false;
  }
}

void MdlEnemyHP::setKind(std::int32_t kind) {
  kind_ = kind;
  anchorHeight_ = anchorHeightOf(kind);
}

void MdlEnemyHP::setValue(float value) {
  // The bar starts from the previous target, not from where the trail had got to. After 100,
  // setValue(60) trails from 100; a setValue(50) during that trail restarts it from 60.
  displayed_ = target_;
  target_ = value;
}

MdlEnemyHP::GaugeEntry* MdlEnemyHP::getGaugeEntry(std::int32_t index) {
  if (index < 0) return nullptr;
  // Any index other than 1 gives record 0, so 5 does too; only a negative index gives null.
  return &records_[index == 1 ? 1 : 0];
}

void MdlEnemyHP::showSecondRecord(bool nameFlag, bool jobFlag, const char16_t* name, const char16_t* jobLine,
                                  std::int32_t label) {
  // The copy carries over category, styles and marks. record_ must change before the setters are
  // called, because they write to the current record and would otherwise overwrite record 0.
  records_[1] = records_[0];
  record_ = 1;
  setName(name);
  setJobLine(jobLine);
  // The mode is a pair of bits, 1 for the job line and 2 for the name: a name alone gives 2, both
  // give 3.
  records_[1].textMode = (nameFlag ? 2 : 0) + (jobFlag ? 1 : 0);
  records_[1].label = label;
}

void MdlEnemyHP::showLockOn() {
  // Calling this every frame is harmless: without this return "in" would start over each time and
  // never reach "loop".
  if (hasDisplayFlags(kLockOn)) return;
  setDisplayFlags(kLockOn, true);
  ++markerShows_;
  if (cursor_) {
    cursor_->playLabel("in", false, false, 1.0f, true);
    setD2aTreeDisplay(cursor_, true);
  }
}

void MdlEnemyHP::hideLockOn() {
  if (cursor_) {
    stopD2aTree(cursor_);
    setD2aTreeDisplay(cursor_, false);
  }
  setDisplayFlags(kLockOn, false);
}

void MdlEnemyHP::reset() {
  // Starting from hidden makes the next appearance fade in from 0. With the draw flags cleared
  // below, frame, texts and icons stay out until those flags are set again.
  state_ = kHidden;
  displayed_ = target_ = 0.0f;
  distanceToPlayerSq_ = 0.0f;
  if (cursor_) setD2aTreeDisplay(cursor_, false);
  flags_ &= ~(kDrawFrameBar | kDrawTexts | kDrawIcons);
  active_ = 1;
  statusMark_ = 0;
  direction_ = 0;
  labelsOn_ = false;
}

void MdlEnemyHP::setLabels(bool first, bool second, const char16_t* text1, const char16_t* text2,
                           std::int32_t style) {
  labelsOn_ = true;
  labelFirst_ = first;
  labelSecond_ = second;
  copyBounded(labelText1_, text1);
  copyBounded(labelText2_, text2);
  labelStyle_ = style;
}

void MdlEnemyHP::setCaption(const char16_t* text) { copyBounded(caption_, text); }

// Moves on by at most one step per call and returns true from the end of step 2 onwards.
bool MdlEnemyHP::query() {
  switch (loadStep_) {
    case 0: loadStep_ = 1; return false;
    case 1: {
      // A failed load ends the loading as a finished one does.
      const bool frameLoading = frameTexture_.updateWhenLoaded();
      // Polled on its own line, since inside the || below a frame texture still loading would keep
      // this one from being polled.
      const bool iconLoading = iconTexture_.updateWhenLoaded();
      if (frameLoading || iconLoading || (cursor_ && !isD2aTreeLoaded(cursor_))) return false;
      loadStep_ = 2;
      return false;
    }
    case 2: {
      // Without a text database the names and icon texts stay as they were, but loading still
      // completes.
      if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
        ovn::SimpleStringWide text;
        for (std::int32_t i = 0; i < 3; ++i) {
          texts->getString(ovn::crc32String(kJobKeys[i]), text, true);
          copyBounded(jobNames_[i], text.empty() ? u"" : text.c_str());
        }
        texts->getString(ovn::crc32String("SYS_COMMON_index_boss"), bossText_, true);
        texts->getString(ovn::crc32String("SYS_COMMON_index_target"), targetText_, true);
      }
      if (jobName_ >= 0) setJobName(jobName_);
      if (cursor_) {
        setD2aTreeDepth(cursor_, kDepth);
        // A lock-on that came during loading has already shown the cursor, so it must not be
        // hidden here.
        if (!hasDisplayFlags(kLockOn)) setD2aTreeDisplay(cursor_, false);
      }
      loadStep_ = 3;
      return true;
    }
    default: return true;
  }
}

void MdlEnemyHP::execute(float dt) {
  // Counts down only while time is left; the mark is dropped once, in the call where the time runs
  // out.
  if (showTime_ <= 0.0f) return;
  showTime_ -= dt;
  if (showTime_ > 0.0f) return;
  showTime_ = 0.0f;
  showMarked_ = false;
}

bool MdlEnemyHP::isVisible() const {
  if (!HudBase::isVisible() || !active_ || !gaugeEnabled_) return false;
  // Without services, or without this entry, the game counts as not networked. In network play the
  // gauge stays hidden until the start message has arrived.
  const bool network = services && services->networkPlay && services->networkPlay();
  return !network || isNetworkStarted();
}

void MdlEnemyHP::collisionParallelUpdate(float dt) {
  if (isAllowedByEvent()) update(dt);
}

void MdlEnemyHP::collisionParallelPostUpdate(float) {
  if (!isAllowedByEvent()) return;
  if (services && services->pausedByMenu && services->pausedByMenu()) return;
  drawPass();
}

void MdlEnemyHP::update(float dt) {
  // 1: whether the owner shows the gauge at all.
  const ovn::TaskBase* owner = parent();
  const GaugeEntry& entry = getGaugeEntry();
  // A missing or suspended owner, or a category above 4, hides the gauge before the service is
  // asked.
  bool visible = owner && entry.category <= 4 && !owner->isSuspended();
  if (visible) {
    bool shown = true;
    if (services && services->ownerShown && services->ownerShown(*owner, shown)) {
      // The service's answer counts only when it returns true; otherwise the gauge's own
      // ownerVisible_ decides.
      visible = shown;
    } else {
      visible = ownerVisible_ != 0;
    }
  }
  visibleOnModel_ = visible ? 1 : 0;
  if (!visible) return;

  // 2: in front of the camera (a camera-less frame counts as in front).
  ovn::math::Vector4 eye;
  ovn::math::Vector4 direction;
  if (services && services->cameraEye && services->cameraEye(eye, direction)) {
    const float dx = position_.x - eye.x;
    const float dy = position_.y - eye.y;
    const float dz = position_.z - eye.z;
    // The sign of the dot product with the view direction is enough, so neither vector needs to be
    // normalised. A point exactly beside the eye counts as in front.
    inFront_ = dx * direction.x + dy * direction.y + dz * direction.z >= 0.0f ? 1 : 0;
  } else {
    inFront_ = 1;
  }
  if (!inFront_) return;

  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  // 3: the cursor on the lock-on target.
  if (hasDisplayFlags(kLockOn) && cursor_) {
    // The second test keeps "loop" from being restarted every frame after "in" has ended.
    if (isD2aLabelEndReached(cursor_, "in") && !cursor_->isPlayingLabel("loop")) {
      cursor_->playLabel("loop", true, false, 1.0f, true);
    }
    ovn::math::Vector4 target = position_;
    // Set again on failure, so the owner's position is used whatever the failed call may have
    // written.
    if (!services || !services->lockOnTarget || !services->lockOnTarget(target)) target = position_;
    ovn::math::Vector4 screen;
    if (render && render->worldToScreen(screen, target, false, -1)) {
      cursor_->setObjectPos("n_all", screen.x, 0, 0);
      cursor_->setObjectPos("n_all", screen.y, 1, 0);
    }
    cursor_->update(dt);
  }

  // 4: fading.
  const bool shownByHud = isVisible();
  // Visibility is looked at only in the hidden and shown states. A fade that has begun runs to its
  // end, so a gauge that becomes visible again while fading out reaches 0 before it fades in.
  switch (state_) {
    case kHidden:
      if (shownByHud) {
        alpha_ = 0.0f;
        fadeElapsed_ = 0.0f;
        state_ = kFadingIn;
      }
      break;
    case kFadingIn:
      fadeElapsed_ += dt;
      alpha_ = fadeElapsed_ >= kFadeSeconds ? 1.0f : fadeElapsed_ / kFadeSeconds;
      if (fadeElapsed_ >= kFadeSeconds) state_ = kShownState;
      break;
    case kShownState:
      alpha_ = 1.0f;
      if (!shownByHud) {
        fadeElapsed_ = 0.0f;
        state_ = kFadingOut;
      }
      break;
    case kFadingOut:
      fadeElapsed_ += dt;
      alpha_ = fadeElapsed_ >= kFadeSeconds ? 0.0f : 1.0f - fadeElapsed_ / kFadeSeconds;
      if (fadeElapsed_ >= kFadeSeconds) state_ = kHidden;
      break;
    default: state_ = kHidden; break;
  }

  // 5: the anchor.
  if (render) {
    const ovn::math::Vector4 at{position_.x, position_.y + anchorHeight_, position_.z, 1.0f};
    ovn::math::Vector4 screen;
    // When the projection fails, the last good anchor is kept.
    if (render->worldToScreen(screen, at, false, -1)) anchor_ = screen;
  }

  // 6: the trail.
  if (displayed_ != target_) {
    // The bar trails only when fully shown; during a fade, or with a time step that isn't positive
    // and finite, it jumps to the target.
    if (state_ == kShownState && std::isfinite(dt) && dt > 0.0f) {
      // A quarter of the maximum per second, so a whole bar takes four seconds. With maximum 1000
      // and dt 0.02 the step is 5, and going from 100 to 60 takes 8 frames; fmax and fmin stop it
      // exactly on the target.
      const float step = std::fabs(maximum_) * 0.25f * dt;
      displayed_ = displayed_ > target_ ? std::fmax(displayed_ - step, target_) : std::fmin(displayed_ + step, target_);
    } else {
      displayed_ = target_;
    }
  }

  // 7: the distance scale.
  if (hasDisplayFlags(kLockOn)) {
    scale_ = 1.0f;
  } else {
    // The distance is squared, so 400 and 6400 stand for 20 and 80 units. The root is taken only
    // in between: 2500 is 50 units, k is 0.5 and the scale 0.875.
    const float d = distanceToPlayerSq_;
    if (d < 400.0f) {
      scale_ = 1.0f;
    } else if (d > 6400.0f) {
      scale_ = 0.75f;
    } else {
      float k = 1.0f - (std::sqrt(d) - 20.0f) / 60.0f;
      k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
      scale_ = 0.75f + 0.25f * k;
    }
    // NaN distances fall through every comparison.
    if (!std::isfinite(scale_)) scale_ = 0.75f;
  }

  GaugeEntry& record = getGaugeEntry();
  // 8: the text mode follows the texts there are.
  if (record.textMode == 3) {
    const bool nameSet = !record.name.empty() || !record.extraText.empty();
    if (record.jobLine.empty()) {
      record.textMode = nameSet ? 2 : 0;
    } else if (!nameSet) {
      record.textMode = 1;
    }
  }
  // 9: text layout.
  layoutTexts();
  // 10: styles.
  if (isHostile(record.category)) {
    const std::int32_t style = hasDisplayFlags(kGreen) ? 3 : 2;
    record.frameStyle = full_ ? 4 : style;
    record.textStyle = style;
  } else if (record.category == 1 || record.category == 3) {
    record.frameStyle = record.textStyle = 1;
  }
  // 11: label and mark of record 0.
  if (recordIndex() == 0) {
    if (record.category == 0 || record.category == 4) {
      if (hasDisplayFlags(kBoss)) {
        record.bossMark = 1;
      } else if (hasDisplayFlags(kNoLabel)) {
        record.label = 0;
      }
    } else if (record.category == 1 || record.category == 3) {
      if (kind_ == 301 || kind_ == 302) {
        record.label = 4;
      } else if (hasDisplayFlags(kNoLabel)) {
        record.label = 0;
      }
    }
  }
  // 12: the vertices.
  buildMeshes();
}

void MdlEnemyHP::layoutTexts() {
  GaugeEntry& r = getGaugeEntry();
  const float s = scale_;
  const float ax = anchor_.x;
  const float ay = anchor_.y;
  const std::int32_t mode = r.textMode;
  if (mode == 2 || mode == 3) {
    r.namePos[0] = ax;
    r.namePos[1] = ay - 32.0f * s;
  }
  if (mode == 1 || mode == 3) {
    r.jobLinePos[0] = ax + 2.0f * s;
    r.jobLinePos[1] = ay + (mode == 1 ? -28.0f : -60.0f) * s;
    // The width measured last frame.
    r.labelPos[0] = r.jobLinePos[0] - (r.jobLineWidth * 0.5f + 16.0f) * s;
    r.labelPos[1] = r.jobLinePos[1];
  }
  if (mode >= 1 && mode <= 3) {
    static constexpr float kMarkY[4] = {0.0f, -68.0f, -72.0f, -96.0f};
    r.markPos[0] = ax;
    r.markPos[1] = ay + kMarkY[mode] * s;
  }
  if (const ovn::Font* font = ovn::Font::getInstance()) {
    ovn::SimpleStringWide line = r.extraText;
    if (!r.name.empty()) line.append(r.name.c_str(), r.name.length());
    r.nameWidth = measure(font, 28.0f * s, line, kNameFont, 2.0f * s);
    // Measured at full size, unlike the name, which is measured already scaled. Users of this
    // width must multiply it by the scale; doing that to nameWidth would scale it twice.
    r.jobLineWidth = measure(font, 26.0f, r.jobLine, kNameFont, 2.0f);
  }
}

void MdlEnemyHP::buildMeshes() {
  const GaugeEntry& r = getGaugeEntry();
  const float s = scale_;
  const float ax = anchor_.x;
  const float ay = anchor_.y;
  float fill = 0.0f;
  if (full_) {
    // A maximum of 0 leaves the bar empty instead of dividing by it.
    fill = 1.0f;
  } else if (maximum_ != 0.0f) {
    fill = displayed_ / maximum_;
    fill = std::isfinite(fill) ? (fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill)) : 0.0f;
  }
  const std::int32_t style = r.frameStyle >= 0 && r.frameStyle <= 4 ? r.frameStyle : 0;
  static constexpr float kFrameRect[4] = {0.0f, 0.0f, 0.5f, 1.0f};
  static constexpr float kBarRect[4] = {0.875f, 0.0f, 1.0f, 1.0f};
  writeQuad(posA_, uvA_, colorA_, 0, ax, ay, 128.0f * s, 32.0f * s, 0.0f, kFrameRect,
            rgbaWord(kFrameColors[style], alpha_));
  // The centre moves left by half of the missing width, so the left edge stays put while the bar
  // shrinks. At scale 1 and fill 0.5 the bar is 45 wide around ax - 20.5 and starts at ax - 43,
  // just as a full one does. It follows the frame in the same mesh and so is drawn over it.
  writeQuad(posA_, uvA_, colorA_, 1, ax + 2.0f - (1.0f - fill) * 45.0f * s, ay - 2.0f, 90.0f * fill * s, 9.0f * s,
            4.5f * s, kBarRect, rgbaWord(kBarColors[style], alpha_));

  float rect[4];
  iconRect(r.label, rect);
  const bool smallShown = r.textMode == 1 || r.textMode == 3;
  // Both quads are always written because the draw submits the whole mesh; a label that shouldn't
  // show gets zero alpha instead.
  writeQuad(posB_, uvB_, colorB_, 0, r.labelPos[0], r.labelPos[1], 32.0f * s, 32.0f * s, 0.0f, rect,
            rgbaWord(smallShown ? iconColor(r.label, r.category) : kNone, alpha_));
  iconRect(r.bossMark, rect);
  writeQuad(posB_, uvB_, colorB_, 1, r.markPos[0], r.markPos[1], 56.0f * s, 56.0f * s, 0.0f, rect,
            rgbaWord(iconColor(r.bossMark, r.category), alpha_));
}

void MdlEnemyHP::drawPass() {
  // Cleared before the early return, so a frame that draws nothing doesn't report the previous
  // frame's counts.
  lastDraw_ = DrawCounts{};
  if (!visibleOnModel_ || !isVisible() || isHeld() || state_ == kHidden) return;
  const GaugeEntry& r = getGaugeEntry();
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  ovn::LayerListElement* saved = helper ? helper->setLayerIndex(kLayer) : nullptr;
  const ovn::Draw2DOptions options{};
  // This setting hides only the frame and bar; icons, texts and cursor are still drawn.
  const bool option = !services || !services->hpGaugeDisplay || services->hpGaugeDisplay();
  if (hasDisplayFlags(kDrawFrameBar) && option) {
    if (helper) helper->drawTriangles(posA_, uvA_, colorA_, kVertices, kDepth, &frameTexture_, 0, options, nullptr);
    lastDraw_.meshA = 1;
  }
  if (hasDisplayFlags(kDrawIcons) && r.textMode >= 1 && r.textMode <= 3) {
    if (helper) helper->drawTriangles(posB_, uvB_, colorB_, kVertices, kDepth, &iconTexture_, 0, options, nullptr);
    lastDraw_.meshB = 1;
  }
  if (hasDisplayFlags(kDrawTexts)) drawTexts();
  // The caller's layer is put back before the cursor draws itself, so the cursor isn't issued on
  // kLayer.
  if (helper) helper->setLayer(saved);
  if (hasDisplayFlags(kLockOn) && cursor_) {
    cursor_->draw();
    lastDraw_.cursor = 1;
  }
}

void MdlEnemyHP::drawTexts() {
  const GaugeEntry& r = getGaugeEntry();
  const float s = scale_;
  const ovn::Font* font = ovn::Font::getInstance();
  // The icon texts: label 1 or 2 at the label, mark 1 or 2 at the mark.
  auto iconText = [&](std::int32_t value, const float pos[2], float k, float lift) {
    // Only values 1 and 2 carry text. The return value says that the icon is of such a kind, even
    // when its text is empty and nothing is drawn.
    if (value != 1 && value != 2) return false;
    const ovn::SimpleStringWide& text = value == 1 ? bossText_ : targetText_;
    if (text.empty()) return true;
    const float size = (value == 1 ? 30.0f : 24.0f) * k * s;
    const float width = measure(font, size, text, kIconFont, 0.0f);
    drawLine(pos[0] - width * 0.5f, pos[1] - size * 0.5f - lift, size, 0.0f, text.c_str(), kIconFont,
             argbWord(kIconText, alpha_), 0, 0.0f, argbWord(value == 1 ? kRed : kGreenRgba, alpha_), 2.0f * k * s);
    return true;
  };
  if (hasDisplayFlags(kDrawIcons)) {
    if (iconText(r.label, r.labelPos, 0.4f, 0.0f)) ++lastDraw_.labelTexts;
    if (r.textMode != 0 && iconText(r.bossMark, r.markPos, 0.7f, 2.0f)) ++lastDraw_.markTexts;
  }
  const std::int32_t style = r.textStyle;
  const std::uint32_t fill = argbWord(styleColor(kTextFill, style), alpha_);
  const std::uint32_t outline = argbWord(styleColor(kTextOutline, style), alpha_);
  const std::uint32_t shadow = argbWord(styleColor(kTextShadow, style), alpha_);
  if (r.textMode == 2 || r.textMode == 3) {
    ovn::SimpleStringWide line = r.extraText;
    if (!r.name.empty()) line.append(r.name.c_str(), r.name.length());
    if (!line.empty()) {
      const float size = 28.0f * s;
      drawLine(r.namePos[0] - r.nameWidth * 0.5f, r.namePos[1] - size * 0.5f, size, 2.0f * s, line.c_str(),
               r.nameOutline ? kOutlineFont : kNameFont, fill, shadow, 3.0f * s, outline, 2.0f * s);
    }
    ++lastDraw_.names;
  }
  if ((r.textMode == 3 || r.textMode == 1) && !r.jobLine.empty()) {
    const float size = 26.0f * s;
    // The width is scaled here because it was measured at full size; half of it to the left
    // centres the line.
    drawLine(r.jobLinePos[0] - r.jobLineWidth * s * 0.5f, r.jobLinePos[1] - size * 0.5f, size, 2.0f * s,
             r.jobLine.c_str(), r.jobLineOutline ? kOutlineFont : kNameFont, fill, shadow, 3.0f * s, outline,
             2.0f * s);
    ++lastDraw_.jobLines;
  }
}

void MdlEnemyHP::onMessage(const message::messageData& message) {
  // Paired codes set and clear one slot each, such as 180008 and 180010 for slot 0, so the end of
  // one hold doesn't release another that is still in force.
  switch (message.code) {
    case 180008: hold_[0] = 1; break;
    case 180010: hold_[0] = 0; break;
    case 100001: hold_[1] = 1; break;
    case 100005: hold_[1] = 0; break;
    case 1: hold_[2] = 1; break;
    case 4: hold_[2] = 0; break;
    case 5: hold_[3] = 1; break;
    case 220060: networkStarted.store(true, std::memory_order_relaxed); break;
    default: break;
  }
}

}  // namespace vask
