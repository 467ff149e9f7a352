/*
 * Shows a one-off notice in an animated frame of six quads and reports back when it is gone. A
 * request message is turned into text by replacing its argument tags, a record of the text and its
 * arguments is sent out as a backlog message, and the notice starts if the panel is idle. Each
 * update then steps through opening, holding and closing, rewriting vertices, colours and text
 * settings that the post update draws. A second small state machine runs beside the opening for
 * the flicker and the pulse, and shares secondTimer_ with it. Every way of closing a shown notice
 * ends in hide, which sends the closed reply.
 */
#include "game/hud/panels/tactical_info_hud.h"

#include <cmath>
#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/sound_manager.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kTacticalInfoEpsilon = 1.1920929e-7f;
constexpr float kTacticalInfoCentre[2] = {960.0f, 800.0f};
constexpr float kOpenWidth = 443.0f;
constexpr float kTacticalInfoRise = 30.0f;
constexpr float kFrameDepth = -5150.0f;
constexpr float kTacticalInfoTextDepth = -5151.0f;
constexpr float kDefaultHold = 5.0f;

// One quad of the frame at opening amount o: its x range is left + o x
// leftOpen to right + o x rightOpen around the centre.
struct TacticalInfoQuad {
  float left, leftOpen, right, rightOpen;
  float height;
  float uv[4];
};
// The order matters to setQuadAlpha: quads 0 to 3 are faded together as the frame, and quads 4 and
// 5 as the markers. The right-hand bar and wing reuse the left-hand part of the texture mirrored,
// by giving the larger u first.
constexpr TacticalInfoQuad kTacticalInfoQuads[6] = {
    {-12.0f, -1.0f, 0.0f, 0.0f, 128.0f, {0.25f, 0.0f, 0.49f, 1.0f}},       // left bar
    {0.0f, 0.0f, 12.0f, 1.0f, 128.0f, {0.49f, 0.0f, 0.25f, 1.0f}},         // right bar
    {-140.0f, -1.0f, -12.0f, -1.0f, 128.0f, {0.0f, 0.0f, 0.25f, 1.0f}},    // left wing
    {12.0f, 1.0f, 140.0f, 1.0f, 128.0f, {0.25f, 0.0f, 0.0f, 1.0f}},        // right wing
    {-44.0f, -1.0f, 20.0f, -1.0f, 64.0f, {0.563f, 0.25f, 0.688f, 0.75f}},  // left marker
    {-20.0f, 1.0f, 44.0f, 1.0f, 64.0f, {0.563f, 0.25f, 0.688f, 0.75f}},    // right marker
};
// Corner offsets of the six vertices of a quad, in units of its size.
constexpr float kTacticalInfoCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                              {0.5f, -0.5f},  {0.5f, 0.5f},  {-0.5f, 0.5f}};

// The look of a notice: an index into textures_ and the text colour.
struct Kind {
  std::int32_t texture;
  float color[3];
};
constexpr Kind kDefaultKind = {0, {210.0f / 255.0f, 1.0f, 1.0f}};
constexpr Kind kKinds[3] = {kDefaultKind, {1, {1.0f, 230.0f / 255.0f, 230.0f / 255.0f}},
                            {2, {240.0f / 255.0f, 240.0f / 255.0f, 240.0f / 255.0f}}};

// Advances timer by dt up to limit (a NaN step lands on the limit); true
// once it stands at the limit.
bool tacticalInfoAdvance(float& timer, float dt, float limit) {
  const float next = timer + dt;
  timer = next < limit ? next : limit;
  return std::fabs(timer - limit) <= kTacticalInfoEpsilon;
}
// Down to 0 by dt; true once it stands at 0.
bool retreat(float& timer, float dt) {
  const float next = timer - dt;
  // A NaN result fails the comparison and lands on 0, so the step still ends.
  timer = next > 0.0f ? next : 0.0f;
  return std::fabs(timer) <= kTacticalInfoEpsilon;
}

// ---- Argument substitution ----

struct Argument {
  const char16_t* tag;
  std::uint64_t tagLength;
  const char16_t* open;  // the colour tag a name is wrapped in; null: no name
};
constexpr char16_t kCharaTag[] = u"[chara_name]";
constexpr char16_t kTargetTag[] = u"[target_name]";
constexpr char16_t kClassTag[] = u"[class_name]";
constexpr char16_t kNumberTag[] = u"[num]";
constexpr char16_t kBlue[] = u"<color/BLUE>";
constexpr char16_t kTacticalInfoRed[] = u"<color/RED>";
constexpr char16_t kClose[] = u"</color>";
// Counts the units before the terminator. The text must not be null, so the open field of an
// argument may be passed only for the name kinds.
constexpr std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  while (text[n]) ++n;
  return n;
}
// Indexed by the argument kind of the request. The order carries meaning: 0 to 3 are names, of
// which 0 and 1 are blue and 2 and 3 red, the odd ones being targets; 4 is a class and 5 a number.
// The comparisons in applyArguments depend on it.
constexpr Argument kArguments[6] = {
    {kCharaTag, lengthOf(kCharaTag), kBlue},
    {kTargetTag, lengthOf(kTargetTag), kBlue},
    {kCharaTag, lengthOf(kCharaTag), kTacticalInfoRed},
    {kTargetTag, lengthOf(kTargetTag), kTacticalInfoRed},
    {kClassTag, lengthOf(kClassTag), nullptr},
    {kNumberTag, lengthOf(kNumberTag), nullptr},
};

// A bounded wide text: appends stop at its capacity, never splitting a
// surrogate pair.
template <std::uint32_t N>
struct WideBuffer {
  char16_t text[N + 1] = {};
  std::uint32_t length = 0;
  // limit bounds the total length after the append, not the units added, and must not exceed N.
  // With limit 10 and length 9, a surrogate pair is left out whole and the text stays at 9.
  // Copying also ends at a terminator before count, and a null input changes nothing.
  void append(const char16_t* in, std::uint64_t count, std::uint32_t limit = N) {
    if (!in) return;
    for (std::uint64_t i = 0; i < count && in[i]; ++i) {
      const char16_t c = in[i];
      const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < count && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000;
      if (length + (pair ? 2u : 1u) > limit) break;
      text[length++] = c;
      if (pair) text[length++] = in[++i];
    }
    text[length] = 0;
  }
  void append(const ovn::SimpleStringWide& in, std::uint32_t limit = N) { append(in.c_str(), in.length(), limit); }
};

// The name of a character for the tactical text: the master's job name
// for the master's ids, else the short name; with prefix led by the title
// of character 1005 (and a space in languages 1 and 15).
void characterName(const ovn::TextDatabaseSystem& texts, std::int32_t charaId, bool prefix,
                   WideBuffer<TacticalInfoHud::kWrappedNameLimit>& out) {
  ovn::SimpleStringWide name;
  if (isMasterCharaId(charaId)) {
    texts.getString(ovn::crc32String("SYS_PN_jobname_master"), name, false);
  } else {
    texts.getCharaNameShort(charaId, name);
  }
  if (prefix) {
    ovn::SimpleStringWide lead;
    texts.getString(ovn::crc32String("SYS_PN_char_name_short_1005"), lead, false);
    out.append(lead);
    const std::int32_t language = ovn::getLanguageIndex();
    if (language == 1 || language == 15) out.append(u" ", 1);
  }
  out.append(name);
}

// text with its first occurrence of tag (at position) replaced.
void replaceAt(ovn::SimpleStringWide& text, std::uint64_t position, std::uint64_t tagLength,
               const char16_t* replacement, std::uint64_t replacementLength) {
  // Built in a separate string because text is still being read. For "Go [num] x" with position 3,
  // tag length 5 and replacement "12", the parts are "Go ", "12" and the rest from 8, giving "Go
  // 12 x".
  ovn::SimpleStringWide out;
  out.assign(text.c_str(), position);
  out.append(replacement, replacementLength);
  const std::uint64_t rest = position + tagLength;
  out.append(text.c_str() + rest, text.length() - rest);
  text = out;
}

}  // namespace

// ---- Life ----

TacticalInfoHud::TacticalInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "TacticalInfoHud", kKind),
      subscription_(kCategoryMask, [](const message::messageData& m) { onMessage(m); }) {
  for (int i = 0; i < 3; ++i) hudUtility::loadTexture(kTextures[i], textures_[i]);
}

// frameTexture_ points at one of the panel's own textures_ and owns nothing.
TacticalInfoHud::~TacticalInfoHud() { frameTexture_ = nullptr; }

bool TacticalInfoHud::query() {
  bool loading = false;
  // Each texture is asked before the or, so one that is still loading does not keep the others
  // from being updated.
  for (ovn::Texture& texture : textures_) loading = texture.updateWhenLoaded() || loading;
  loading = element_.isLoading() || loading;
  if (loading) return false;
  layoutClosed();
  return true;
}

// Does nothing, so a call from outside cannot show or hide the notice. Visibility changes through
// applyVisible in isReady, show and hide, which keeps it in step with state_.
void TacticalInfoHud::setVisible(bool) {}

bool TacticalInfoHud::isReady() {
  applyVisible(false);
  element_.setDisplay(false);
  return true;
}

// ---- Messages ----

void TacticalInfoHud::onMessage(const message::messageData& message) {
  if (TacticalInfoHud* hud = getInstance()) hud->handle(message);
}

void TacticalInfoHud::handle(const message::messageData& message) {
  switch (message.code) {
    case 100001:
      if (state_ != kIdle) close(true);
      break;
    case 220099:
    case 220100:
      request(message);
      break;
    case 220102:
      close(message.data.bools.at(0) != 0);
      break;
    default:
      break;
  }
}

// Replaces tags in text and appends to backlog what was put in their place. Entry 0 of both
// integer lists belongs to the request itself, so arguments start at 1, while their prefix flags
// start at 0. Each argument replaces one occurrence: two arguments with the tag "[num]" fill the
// first and then the second. An argument whose tag is not in the text is skipped and leaves no
// trace in the backlog.
void TacticalInfoHud::applyArguments(ovn::SimpleStringWide& text, const message::appendData& request,
                                     message::appendData& backlog) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || request.intsB.size() == 0) return;
  for (std::uint32_t i = 1; i < request.intsA.size(); ++i) {
    const std::int32_t kind = request.intsA.at(i);
    const std::int32_t value = request.intsB.at(i);
    const std::uint8_t prefix = request.bools.at(i - 1);
    if (kind < 0 || kind > 5) continue;
    // For the name kinds -1 means that there is no character, and the tag stays in the text; for a
    // number -1 is an ordinary value.
    if (kind <= 3 && value == -1) continue;
    const Argument& argument = kArguments[kind];
    if (text.empty()) return;
    const std::uint64_t at = text.find(argument.tag, 0, argument.tagLength);
    if (at == ovn::SimpleStringWide::npos) continue;
    WideBuffer<kWrappedNameLimit> replacement;
    if (kind <= 3) {
      // The name is cut where the closing tag still fits.
      WideBuffer<kWrappedNameLimit> name;
      characterName(*texts, value, prefix != 0, name);
      const std::uint64_t openLength = lengthOf(argument.open);
      const std::uint64_t closeLength = lengthOf(kClose);
      replacement.append(argument.open, openLength);
      // The limit counts the opening tag already in the buffer. The closing tag takes 8 units, so
      // the text so far may reach kWrappedNameLimit - 8 and the colour is closed even after a long
      // name.
      replacement.append(name.text, name.length, static_cast<std::uint32_t>(kWrappedNameLimit - closeLength));
      replacement.append(kClose, closeLength);
      char key[64];
      ovn::TextDatabaseSystem::formatCharaNameKey(value, key, sizeof(key));
      // Each replaced argument adds two integers to this list. The first tells the tag: 0
      // character, 1 target, 2 class, 3 number. The second tells the colour: 2 blue, 1 red, 0
      // none. Kind 3, a red target, gives 1 and 1.
      backlog.intsB.push(kind == 1 || kind == 3 ? 1 : 0);
      backlog.intsB.push(kind <= 1 ? 2 : 1);
      backlog.pushId(ovn::crc32String(key));
      backlog.bools.push(prefix);
    } else if (kind == 4) {
      std::uint32_t classKey = 0;
      // Value 3 gives "SYS_PN_class_name_common_2003". Outside 0 to 7 the replacement stays empty,
      // so the tag is simply removed and the backlog gets key 0.
      if (value >= 0 && value <= 7) {
        char key[40];
        std::snprintf(key, sizeof(key), "SYS_PN_class_name_common_%04d", 2000 + value);
        classKey = ovn::crc32String(key);
        ovn::SimpleStringWide name;
        texts->getString(classKey, name, false);
        replacement.append(name);
      }
      backlog.intsB.push(2);
      backlog.intsB.push(0);
      backlog.pushId(classKey);
    } else {
      // The longest int, with its sign, takes 11 characters and a terminator, so 16 are enough.
      // The digits are plain ASCII and can be widened one by one.
      char digits[16];
      const int n = std::snprintf(digits, sizeof(digits), "%d", value);
      for (int c = 0; c < n && c < static_cast<int>(sizeof(digits)); ++c) {
        const char16_t unit = static_cast<char16_t>(digits[c]);
        replacement.append(&unit, 1);
      }
      backlog.intsB.push(3);
      backlog.intsB.push(0);
      backlog.pushInt(value);
    }
    replaceAt(text, at, argument.tagLength, replacement.text, replacement.length);
  }
}

// Entry 0 of the first integer list is the text key, entry 0 of the second the look of the notice,
// and the first float, if there is one, the hold time in seconds.
void TacticalInfoHud::request(const message::messageData& message) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const message::appendData& in = message.data;
  if (!texts) {
    // Nothing to show: the asker still hears that the panel is done.
    message::sendMessageData({kReplyCategory, kClosedCode, in.tag}, message::ROUTE_LOCAL, false);
    return;
  }
  const auto key = message::intToId(in.intsA.at(0));
  const std::int32_t kind = in.intsB.at(0);
  ovn::TextRecord record;
  texts->fetchTextRecord(record, key);
  // A copy, so the substitution leaves the record alone; the line count passed to show below comes
  // from the record's text before substitution.
  ovn::SimpleStringWide text = record.getRawText();
  message::appendData backlog;
  backlog.intsB.push(5);
  backlog.pushId(key);
  const float hold = in.floats.size() > 0 ? in.floats.at(0) : kDefaultHold;
  applyArguments(text, in, backlog);
  // Sent before the idle check, so a request that arrives while another notice is up still reaches
  // the backlog although it is not shown.
  message::sendMessage({kReplyCategory, kBacklogCode}, message::ROUTE_LOCAL, false, backlog);
  // A negative or NaN hold closes at once rather than never.
  holdSeconds_ = hold >= 0.0f ? hold : 0.0f;
  if (state_ != kIdle) return;
  // The answer carries the tag of the request shown: its asker's query
  // takes only answers with its own tag.
  replyTag_ = in.tag;
  show(text, record.countLines(), kind);
}

// ---- Show and close ----

void TacticalInfoHud::show(const ovn::SimpleStringWide& text, std::int32_t lines, std::int32_t kind) {
  if (state_ != kIdle) return;
  applyVisible(true);
  element_.setDisplay(true);
  text_ = text;
  // Text of more than one line gets a frame 1.2 times as large. The factor is applied to the
  // vertices in place; the text size does not use it.
  const float s = lines <= 1 ? 1.0f : 1.2f;
  scale_[0] = s;
  scale_[1] = s;
  element_.setTextColored(text_, 2);
  state_ = kOpening;
  subState_ = 1;
  secondaryState_ = 0;
  flickerCount_ = 0;
  stepTimer_ = 0.0f;
  secondTimer_ = 0.0f;
  pulseTimer_ = 0.0f;
  textSize_ = 32.0f;
  // Has to come after scale_ is set, because place reads it.
  layoutClosed();
  // Kind 0 and unknown kinds fall back to the default look, which also keeps the table index in
  // range.
  const Kind& k = kind >= 1 && kind <= 2 ? kKinds[kind] : kDefaultKind;
  frameTexture_ = &textures_[k.texture];
  for (int c = 0; c < 3; ++c) textColor_[c] = k.color[c];
  textColor_[3] = 0.0f;
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe("SYS_MISSION_INFO");
}

void TacticalInfoHud::close(bool immediate) {
  // Keeps the closed reply to one for each notice: closing an idle panel sends nothing.
  if (state_ == kIdle) return;
  stepTimer_ = 0.0f;
  secondTimer_ = 0.0f;
  if (immediate) {
    hide();
    return;
  }
  state_ = kClosing;
  // Goes straight to the fade; sub-state 7, the short wait after a full hold, is skipped.
  subState_ = 8;
}

void TacticalInfoHud::hide() {
  applyVisible(false);
  element_.setDisplay(false);
  state_ = kIdle;
  subState_ = 0;
  secondaryState_ = 0;
  stepTimer_ = 0.0f;
  secondTimer_ = 0.0f;
  pulseTimer_ = 0.0f;
  // Sent after the state is back to idle, so a new request made in answer to it can be shown.
  message::sendMessageData({kReplyCategory, kClosedCode, replyTag_}, message::ROUTE_LOCAL, false);
}

// ---- Frames ----

void TacticalInfoHud::place(float open, float rise) {
  std::uint32_t v = 0;
  for (const TacticalInfoQuad& quad : kTacticalInfoQuads) {
    const float left = quad.left + open * quad.leftOpen;
    const float right = quad.right + open * quad.rightOpen;
    const float size[2] = {right - left, quad.height};
    const float middle = (left + right) * 0.5f;
    for (const auto& corner : kTacticalInfoCorners) {
      positions_[v][0] = kTacticalInfoCentre[0] + (middle + corner[0] * size[0]) * scale_[0];
      positions_[v][1] = kTacticalInfoCentre[1] + corner[1] * size[1] * scale_[1] - rise;
      positions_[v][2] = 0.0f;
      positions_[v][3] = 1.0f;
      // The sign of the corner offset picks the side of the texture range, so mirrored quads need
      // no case of their own.
      uvs_[v][0] = corner[0] < 0.0f ? quad.uv[0] : quad.uv[2];
      uvs_[v][1] = corner[1] < 0.0f ? quad.uv[1] : quad.uv[3];
      uvs_[v][2] = 0.0f;
      uvs_[v][3] = 1.0f;
      ++v;
    }
  }
}

void TacticalInfoHud::layoutClosed() {
  place(0.0f, 0.0f);
  setQuadAlpha(0, 6, 0.0f);
}

void TacticalInfoHud::setQuadAlpha(std::uint32_t firstQuad, std::uint32_t quadCount, float alpha) {
  const std::uint32_t color = packColorRgba8(1.0f, 1.0f, 1.0f, alpha);
  // Six vertices per quad: first quad 4 and count 2 cover vertices 24 to 35. The second test keeps
  // a range that is too large inside the array.
  for (std::uint32_t v = firstQuad * 6; v < (firstQuad + quadCount) * 6 && v < kVertexCount; ++v) colors_[v] = color;
}

void TacticalInfoHud::hudParallelUpdate(float dt) { update(dt); }

void TacticalInfoHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void TacticalInfoHud::update(float dt) {
  if (!isVisible()) return;
  switch (state_) {
    case kOpening:
      stepOpening(dt);
      // Checked again because stepOpening may just have moved on to holding, where flicker and
      // pulse no longer run.
      if (state_ == kOpening) {
        if (secondaryState_ == 2) stepFlicker(dt);
        if (secondaryState_ == 5) stepPulse(dt);
      }
      break;
    case kHolding:
      // Counts from 0 because the last opening step cleared stepTimer_.
      if (tacticalInfoAdvance(stepTimer_, dt, holdSeconds_)) {
        state_ = kClosing;
        subState_ = 7;
        stepTimer_ = 0.0f;
        secondTimer_ = 0.0f;
      }
      break;
    case kClosing: stepClosing(dt); break;
    default: break;
  }
  const float position[2] = {kTacticalInfoCentre[0], kTacticalInfoCentre[1]};
  const float area[2] = {1772.0f, textSize_};
  const float size[2] = {textSize_, textSize_};
  element_.setTextPosition(position);
  element_.setTextArea(area);
  element_.setTextScale(size);
  element_.setTextColor(textColor_);
  element_.setTextDepth(kTacticalInfoTextDepth);
  element_.update(dt);
}

void TacticalInfoHud::stepOpening(float dt) {
  switch (subState_) {
    case 1:
      if (tacticalInfoAdvance(stepTimer_, dt, 0.2333333f)) {
        setQuadAlpha(0, 4, 1.0f);
        // Starts the flicker of the markers, which begins in this same update and runs during
        // sub-state 3.
        secondaryState_ = 2;
        stepTimer_ = 0.0f;
        subState_ = 3;
        secondTimer_ = 0.0f;
      } else {
        setQuadAlpha(0, 4, stepTimer_ / 0.2333333f);
      }
      break;
    case 3:
      if (tacticalInfoAdvance(stepTimer_, dt, 0.4333333f)) {
        // The frame drops to about 0.706 before it opens; the pulse later brings it back from 0.7
        // to 1.
        setQuadAlpha(0, 4, 180.0f / 255.0f);
        stepTimer_ = 0.0f;
        secondTimer_ = 0.0f;
        subState_ = 4;
      }
      break;
    case 4: {
      const bool done = tacticalInfoAdvance(stepTimer_, dt, 0.1666667f);
      const float k = stepTimer_ / 0.1666667f;
      // secondTimer_ is used here only when the flicker is over, since stepFlicker counts with the
      // same timer. After 0.1 s the pulse starts, and its 0.1667 s fit the rest of this step plus
      // the 0.1 s of sub-state 6.
      if (secondaryState_ == 0 && tacticalInfoAdvance(secondTimer_, dt, 0.1f)) {
        secondaryState_ = 5;
        pulseTimer_ = 0.0f;
      }
      place(kOpenWidth * k, 0.0f);
      if (done) {
        stepTimer_ = 0.0f;
        secondTimer_ = 0.0f;
        subState_ = 6;
      }
      break;
    }
    case 6: {
      // The text reaches full alpha and grows from 30.4 to 32 in 0.0667 s; the step itself lasts
      // until secondTimer_ reaches 0.1 s.
      tacticalInfoAdvance(stepTimer_, dt, 0.0666667f);
      const float k = stepTimer_ / 0.0666667f;
      textColor_[3] = k;
      textSize_ = (0.95f + 0.05f * k) * 32.0f;
      if (tacticalInfoAdvance(secondTimer_, dt, 0.1f)) {
        state_ = kHolding;
        subState_ = 0;
        stepTimer_ = 0.0f;
        secondTimer_ = 0.0f;
        secondaryState_ = 0;
      }
      break;
    }
    default: break;
  }
}

// Fades the two markers in over 0.1 s, out over 0.1 s and in again over 0.0667 s, about 0.2667 s
// in all, which fits the 0.4333 s of sub-state 3. The middle phase counts the same timer down from
// 0.1, so the alpha turns without a jump and the last phase starts from 0.
void TacticalInfoHud::stepFlicker(float dt) {
  float alpha = 0.0f;
  bool turned = false;
  switch (flickerCount_) {
    case 0:
      turned = tacticalInfoAdvance(secondTimer_, dt, 0.1f);
      alpha = secondTimer_ / 0.1f;
      break;
    case 1:
      turned = retreat(secondTimer_, dt);
      alpha = secondTimer_ / 0.1f;
      break;
    default:
      turned = tacticalInfoAdvance(secondTimer_, dt, 0.0666667f);
      alpha = secondTimer_ / 0.0666667f;
      break;
  }
  setQuadAlpha(4, 2, alpha);
  if (!turned) return;
  if (flickerCount_ < 2) {
    ++flickerCount_;
  } else {
    secondaryState_ = 0;
    secondTimer_ = 0.0f;
    flickerCount_ = 0;
  }
}

void TacticalInfoHud::stepPulse(float dt) {
  const bool done = tacticalInfoAdvance(pulseTimer_, dt, 0.1666667f);
  setQuadAlpha(0, 4, 0.7f + 0.3f * pulseTimer_ / 0.1666667f);
  if (done) {
    secondaryState_ = 0;
    pulseTimer_ = 0.0f;
  }
}

// Sub-state 7 waits 1/6 s with the notice unchanged on screen. In sub-state 8 the text disappears
// in the first update while all six quads fade over 1/6 s and move up by as much as 30; hide then
// ends the notice.
void TacticalInfoHud::stepClosing(float dt) {
  if (subState_ == 7) {
    if (tacticalInfoAdvance(stepTimer_, dt, 0.1666667f)) {
      subState_ = 8;
      stepTimer_ = 0.0f;
      secondTimer_ = 0.0f;
    }
    return;
  }
  const bool done = tacticalInfoAdvance(stepTimer_, dt, 0.1666667f);
  const float k = stepTimer_ / 0.1666667f;
  textColor_[3] = 0.0f;
  setQuadAlpha(0, 6, 1.0f - k);
  place(kOpenWidth * k, kTacticalInfoRise * k);
  if (done) hide();
}

void TacticalInfoHud::hudParallelPostUpdate(float dt) {
  if (!isDrawEnabled() || !isVisible()) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::Draw2DOptions options{};
    helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, kFrameDepth, frameTexture_, 0, options, nullptr);
  }
  // Skips the text while its alpha is practically 0, as in the opening before sub-state 6 and
  // during the fade-out.
  if (std::fabs(textColor_[3]) > kTacticalInfoEpsilon) element_.draw(dt);
}

}  // namespace vask
