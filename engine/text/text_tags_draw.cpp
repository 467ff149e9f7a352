// The tags' instance data, layout, measuring and drawing (the rewrites are
// in text_tags.cpp).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/text_parse.h"
#include "engine/core/thread.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/button_names.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace ovn {
namespace {

// Gives inline message tags their data, size and look, from rubies and icons to the
// character-by-character reveals. A tag's argument is packed into its instance bytes, measureRun
// may then set the run's size, prepareRun alters the draw state before the run's glyphs, and
// drawRun adds what the tag draws itself. The reveal tags pass their position along in the
// TextRunInfo: prepareRun adds the run's characters to characterTotal and drawRun subtracts them
// again, so a run's drawRun has to come before the next run's prepareRun. Reveal counts, glyph
// progress and page stops live in the tag objects, not in the instances, and are guarded by the
// one revealLock.
constexpr float kTagsDrawEpsilon = 1.0f / 8388608.0f;  // 2^-23

// The tolerance covers both signs, so a progress value a rounding step away from 0 still counts as
// finished.
bool isZero(float v) { return std::fabs(v) <= kTagsDrawEpsilon; }

// a / b, 0 where b is 0 (a zero font or icon height measures as nothing
// instead of spreading NaN through the layout).
float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Takes red, green, blue, alpha and packs them with alpha in the top byte, then red, green and
// blue. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, or 0x80.
std::uint32_t packColor(const float c[4]) {
  auto channel = [](float v) {
    // Without the clamp a channel above 1 would exceed 255 and spill into the bits of its
    // neighbour.
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return channel(c[3]) << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
}

void copyColor(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }

// Copies the first argument (at most kTagTextChars) into data.
void copyFirstArgument(std::uint8_t* data, const TagArguments& arguments) {
  // With no argument nothing is written, so the block keeps what the caller put there and
  // tagDataText reads that later.
  if (arguments.count() == 0 || arguments[0].empty()) return;
  char16_t* out = reinterpret_cast<char16_t*>(data);
  const SimpleStringWide& text = arguments[0];
  const std::uint64_t n = std::min<std::uint64_t>(text.length(), kTagTextChars);
  std::memcpy(out, text.c_str(), n * sizeof(char16_t));
  // The terminator goes after the copied characters, so the block needs room for kTagTextChars + 1
  // wide characters.
  out[n] = 0;
}

// Stores a number in every case, 0 for other kinds or a missing argument, so tagDataNumber has a
// defined value to read. The bytes go through memcpy because the block need not be aligned for an
// int32.
void beginNumber(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
  std::int32_t number = 0;
  if (kind == kTagOpen && arguments.count() > 0 && !arguments[0].empty()) number = parseIntWide(arguments[0].c_str());
  std::memcpy(data, &number, sizeof number);
}

// Rebuilds the markup from the stored number: a tag named glow that holds 5 gives <glow/5>. The
// number is printed anew, so the original spelling of the argument is not kept.
SimpleStringWide numberTagText(const TextTagBase& tag, const std::uint8_t* data, std::int32_t kind) {
  // The qualified call bypasses virtual dispatch. A plain tag.tagText would land in the override
  // that called this helper and recurse without end.
  if (kind != kTagOpen) return tag.TextTagBase::tagText(data, kind);
  // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", tagDataNumber(data));
  SimpleStringWide text(u"<");
  text.append(tag.name().c_str(), tag.name().length());
  text.appendCStr(u"/");
  // Digits and the minus sign are ASCII, so widening each char gives the same character in UTF-16.
  for (const char* d = digits; *d; ++d) {
    const char16_t c = static_cast<char16_t>(*d);
    text.append(&c, 1);
  }
  text.appendCStr(u">");
  return text;
}

// "<" name "/" text ">" for kinds 1 and 3 (icon, emoticon).
SimpleStringWide namedTagText(const TextTagBase& tag, const std::uint8_t* data, std::int32_t kind) {
  // Other kinds go to the base class by a qualified call, for the same reason as in numberTagText:
  // the override calls this helper.
  if (kind != kTagOpen && kind != kTagStandalone) return tag.TextTagBase::tagText(data, kind);
  SimpleStringWide text(u"<");
  text.append(tag.name().c_str(), tag.name().length());
  text.appendCStr(u"/");
  text.appendCStr(tagDataText(data));
  text.appendCStr(u">");
  return text;
}

// A null result also covers a null info, which is why callers test just the run before they use
// info.
TextRun* currentRun(const TextRunInfo* info, TextRun* runs, std::uint32_t runCount) {
  if (!info || !runs || info->runIndex >= runCount) return nullptr;
  return &runs[info->runIndex];
}

// The second bound keeps the loop inside the tags array even if tagCount is larger than kMaxTags.
bool carries(const TextRun& run, const char16_t* name) {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    if (run.tags[i].tag && run.tags[i].tag->name().equals(name)) return true;
  }
  return false;
}

// Characters a run counts in a reveal: its text, or 1 for an empty run that
// carries an icon.
std::int32_t revealLength(const TextRun& run) {
  // An empty run without an icon counts 0, so the reveal front cannot lie in it and it costs the
  // reveal no time.
  if (!run.text.empty()) return static_cast<std::int32_t>(run.text.length());
  return carries(run, u"icon") ? 1 : 0;
}

// The start of a reveal tag's run: the run's glyphs hidden (the tag draws
// them, in the saved colours), its characters counted; before = the
// characters of the runs before it. True when the reveal front lies in it.
bool beginRevealRun(TextDrawState* state, TextRunInfo* info, const TextRun& run, std::int32_t revealed,
                    std::int32_t& before) {
  // The colours have to be saved before the alphas are zeroed, as drawRun has no other source for
  // them.
  copyColor(info->savedTextColor, state->color);
  copyColor(info->savedShadowColor, state->shadowColor);
  state->color[3] = 0.0f;
  state->shadowColor[3] = 0.0f;
  const std::int32_t n = revealLength(run);
  // The total grows for every run, whether or not the front is in it. With 5 characters before and
  // 3 in the run, the total becomes 8 and the front lies here for revealed counts 5, 6 and 7; at 8
  // it has moved on to the next run.
  before = info->characterTotal;
  info->characterTotal += n;
  return std::max(before, 0) <= revealed && revealed < before + n;
}

// The message-tag object numbered n: the drawn layout's, else the common
// layout's.
const D2aMessage* findMessageTagObject(const TextRunInfo* info, std::int32_t n) {
  // A number that is absent from the drawn layout, or belongs to an object of another type, makes
  // the cast null and the search goes on in the common layout.
  if (info && info->data) {
    if (const auto* found = dynamic_cast<const D2aMessage*>(info->data->findMessageTag(n))) return found;
  }
  const D2aManager* manager = D2aManager::getInstance();
  return manager ? manager->findMessageTag(n) : nullptr;
}

// (dx, dy) turned by rotation (radians).
void rotateOffset(float rotation, float& dx, float& dy) {
  // Unrotated text skips the sine and cosine and keeps its offsets exactly as computed.
  if (std::fabs(rotation) < 1.1920929e-07f) return;
  const float c = std::cos(rotation);
  const float s = std::sin(rotation);
  // The new x waits in a local because the formula for dy still needs the old dx.
  const float x = dx * c - dy * s;
  dy = dx * s + dy * c;
  dx = x;
}

// Draws count characters of text at (x, y) with the state's parameters and
// the given colours.
void drawPiece(const TextDrawState& state, const char16_t* text, std::uint32_t count, float x, float y,
               const float color[4], const float shadow[4], const ClipRect* clip, float size, float height,
               float spacing) {
  if (!text || count == 0) return;
  // The piece is often the middle of a longer string, while the font call takes a terminated
  // string and no count. The copy supplies the terminator, and anything past kMaxChars is cut off.
  char16_t buffer[TextRun::Text::kMaxChars + 1];
  const std::uint32_t n = std::min<std::uint32_t>(count, TextRun::Text::kMaxChars);
  std::memcpy(buffer, text, n * sizeof(char16_t));
  buffer[n] = 0;
  Font::drawTextW(x, y, state.depth, size, height, buffer, packColor(color), state.flags, state.fontId, spacing,
                  state.shadowType, state.shadowOffset[0], state.shadowOffset[1], packColor(shadow), state.rotation,
                  nullptr, &state.options, clip, nullptr, state.glowColor);
}

float measurePiece(const TextDrawState& state, const char16_t* text, std::uint32_t count, float size,
                   float spacing) {
  const Font* font = Font::getInstance();
  // Without a font the width is 0, so whatever is placed after the measured piece starts at the
  // run's own position.
  if (!font || !text || count == 0) return 0.0f;
  char16_t buffer[TextRun::Text::kMaxChars + 1];
  const std::uint32_t n = std::min<std::uint32_t>(count, TextRun::Text::kMaxChars);
  std::memcpy(buffer, text, n * sizeof(char16_t));
  buffer[n] = 0;
  return font->measureText(size, buffer, true, state.fontId, spacing);
}

// The random picks of cyber: a generator of each drawing thread's own,
// seeded once from the process-wide one.
std::int32_t threadRandomInt(std::int32_t n) {
  thread_local std::uint32_t state = randomReserve(1);
  return randomInt(&state, n);
}

// Finds the tag by name and checks its type; null if there is no helper, no such tag, or a tag of
// another class under that name.
TextTagFadeAnimation* findFade() {
  const TextTagHelper* helper = TextTagHelper::instance();
  return helper ? dynamic_cast<TextTagFadeAnimation*>(helper->findTag(u"fade")) : nullptr;
}

TextTagWaitReturn* findWaitReturn() {
  const TextTagHelper* helper = TextTagHelper::instance();
  return helper ? dynamic_cast<TextTagWaitReturn*>(helper->findTag(u"wait_return")) : nullptr;
}

}  // namespace

// One lock serves all reveal tags, since they read each other's counts while drawing. It is taken
// again by a thread that already holds it: the typewriter's prepareRun calls stop(), and isWaiting
// calls revealCount() and clearProgress(). The mutex therefore has to allow nested locking by its
// owner.
thread::IMutex& revealLock() {
  static thread::Mutex mutex("TextTagReveal");
  return mutex;
}

// The counterpart of beginNumber; null data reads as 0, the same as a tag without a number.
std::int32_t tagDataNumber(const std::uint8_t* data) {
  std::int32_t number = 0;
  if (data) std::memcpy(&number, data, sizeof number);
  return number;
}

// ---- ruby -----------------------------------------------------------------------

void TextTagRuby::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
  // The reading belongs to the opening tag; for other kinds the data is left as it was.
  if (kind == kTagOpen) copyFirstArgument(data, arguments);
}

SimpleStringWide TextTagRuby::tagText(const std::uint8_t* data, std::int32_t kind) const {
  if (kind != kTagOpen) return TextTagBase::tagText(data, kind);
  SimpleStringWide text(u"<");
  text.append(name().c_str(), name().length());
  text.appendCStr(u"/");
  text.appendCStr(tagDataText(data));
  text.appendCStr(u">");
  return text;
}

// Gives a run its share of the reading when the ruby's base text is split over several runs, in
// proportion to the span it covers. For 5 reading characters over a span of 4, the run 0 to 2 gets
// characters 0 to 2 (2 * 5 / 4 + 0.5 = 3) and the run 2 to 4 gets the last two. Neighbouring runs
// round the same boundary in the same way, so no character is lost or doubled.
SimpleStringWide TextTagRuby::readingPart(const char16_t* reading, const TagInstance& instance) {
  SimpleStringWide part;
  if (!reading || instance.spanTotal == 0) return part;
  const std::uint64_t n = std::char_traits<char16_t>::length(reading);
  const double total = instance.spanTotal;
  auto at = [&](std::uint16_t span) {
    const std::uint64_t v = static_cast<std::uint64_t>(static_cast<double>(span) * static_cast<double>(n) / total + 0.5);
    // A span beyond the total must not index past the end of the reading.
    return std::min(v, n);
  };
  const std::uint64_t first = at(instance.spanStart);
  const std::uint64_t last = at(instance.spanEnd);
  // A short run can round to nothing: one reading character over a span of 4 leaves the run 0 to 1
  // empty, as 0.25 + 0.5 truncates to 0.
  if (last <= first) return part;
  // At most 63 characters are kept for one run; the rest of its share is dropped.
  part.assign(reading + first, std::min<std::uint64_t>(last - first, 63));
  return part;
}

// Draws the run's part of the reading at half the text's size, relative to the state's position. A
// run 40 wide with a reading 24 wide gives an offset of 20 - 12 = 8; a reading wider than its run
// gives a negative offset and hangs over equally on both sides.
void TextTagRuby::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance& instance,
                          const TextRun& run, const ClipRect* clip) {
  if (!state || !info) return;
  const char16_t* reading = tagDataText(instance.data);
  if (reading[0] == 0) return;
  const SimpleStringWide part = readingPart(reading, instance);
  if (part.empty()) return;
  const Font* font = Font::getInstance();
  if (!font) return;
  const float s = info->scale;
  const float size = state->size * 0.5f;
  const float height = state->height * 0.5f;
  const float w = font->measureText(size, part.c_str(), true, state->fontId, 0.0f);
  // Centred over the run, raised by half the run's height (both already
  // scaled in the draw state).
  float dx = run.width * s * 0.5f - w * 0.5f;
  float dy = -(state->height * 0.5f);
  // The offset is worked out for upright text and then turned, so that the reading keeps its place
  // above a rotated run.
  rotateOffset(state->rotation, dx, dy);
  drawPiece(*state, part.c_str(), static_cast<std::uint32_t>(part.length()), state->x + dx, state->y + dy,
            state->color, state->shadowColor, clip, size, height, state->spacing);
}

// The language is read once, here, so a tag object keeps its choice if the language changes later.
TextTagRubyEx::TextTagRubyEx() : drawReading_(getLanguageIndex() == 0) {}

// Works out the text, colour, spacing and offset of a reading without drawing it, so that both
// this class's drawRun and the typewriter's drawReveal can use it with their own draw state. The
// offset is unrotated and relative to the state's position. False means there is nothing to draw.
bool TextTagRubyEx::place(const TextDrawState& state, const TextRunInfo& info, const TagInstance& instance,
                          const TextRun& run, Placement& out) {
  struct Marker {
    const char16_t* text;
    float rgb[3];
  };
  static constexpr Marker kMarkers[] = {
      {u"[BLUE]", {0.0f, 220.0f / 255.0f, 1.0f}},
      {u"[RED]", {1.0f, 50.0f / 255.0f, 50.0f / 255.0f}},
      {u"[GREEN]", {0.0f, 1.0f, 0.0f}},
      {u"[YELLOW]", {1.0f, 1.0f, 85.0f / 255.0f}},
  };
  const char16_t* reading = tagDataText(instance.data);
  if (reading[0] == 0) return false;
  std::u16string text(reading);
  copyColor(out.color, state.color);
  // The first marker in table order that occurs in the reading sets the colour, and one occurrence
  // of it is removed: "[RED]abc" becomes a red "abc". Any further marker stays in the text. This
  // has to happen before readingPart, or the marker's letters would count towards the run's share.
  for (const Marker& marker : kMarkers) {
    const std::size_t at = text.find(marker.text);
    if (at == std::u16string::npos) continue;
    text.erase(at, std::char_traits<char16_t>::length(marker.text));
    // The marker replaces the hue, while the alpha stays that of the state so a coloured reading
    // fades with its message.
    out.color[0] = marker.rgb[0];
    out.color[1] = marker.rgb[1];
    out.color[2] = marker.rgb[2];
    out.color[3] = state.color[3];
    break;
  }
  out.part = readingPart(text.c_str(), instance);
  if (out.part.empty()) return false;
  const Font* font = Font::getInstance();
  const float s = info.scale;
  const float half = state.size * 0.5f;
  const float w = font ? font->measureText(half, out.part.c_str(), true, state.fontId, 0.0f) : 0.0f;
  out.x = run.width * s * 0.5f - w * 0.5f;
  out.spacing = state.spacing;
  const std::uint64_t partLength = out.part.length();
  const std::uint64_t n = text.size();
  // Spreading needs at least one gap; a reading of one character keeps the state's spacing.
  if (partLength > 1 && n > 1) {
    const float W = font ? font->measureText(state.size, run.text.c_str(), true, state.fontId, 0.0f) : 0.0f;
    const float C = static_cast<float>(run.text.length());
    const float k = static_cast<float>(n - 1);
    // Spreads the reading from the middle of the first base character to the middle of the last, a
    // distance of W - W / C plus the base text's own spacing. Two base characters with W = 40
    // leave 20; a reading of 3 characters with w = 18 and no base spacing then gets (20 - 18) / 2
    // = 1 per gap.
    float spacing = C > 0.0f ? (W - W / C + (C - 1.0f) * state.spacing - w) / k : 0.0f;
    // A reading already wider than that distance is not squeezed together; it is drawn with no
    // extra spacing.
    if (spacing <= 0.0f) {
      spacing = 0.0f;
    } else {
      // A gap may not exceed the reading's mean character width, so a short reading over long text
      // stays together as a word. With 2 characters, w = 12, the cap is 6.
      spacing = std::min(spacing, w / static_cast<float>(partLength));
    }
    out.spacing = spacing;
    // The added gaps widen the reading, so it moves left by half of them to stay centred.
    out.x -= k * spacing * 0.5f;
  }
  // Raised by 0.4 of the text height, a little less than the plain ruby's half: for a height of 20
  // that is 8 instead of 10.
  out.y = -0.8f * (state.height * 0.5f);
  return true;
}

void TextTagRubyEx::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance& instance,
                            const TextRun& run, const ClipRect* clip) {
  if (!drawReading_ || !state || !info) return;
  Placement placement;
  if (!place(*state, *info, instance, run, placement)) return;
  float dx = placement.x;
  float dy = placement.y;
  rotateOffset(state->rotation, dx, dy);
  drawPiece(*state, placement.part.c_str(), static_cast<std::uint32_t>(placement.part.length()), state->x + dx,
            state->y + dy, placement.color, state->shadowColor, clip, state->size * 0.5f, state->height * 0.5f,
            placement.spacing);
}

// ---- alignment and style ---------------------------------------------------------

void TextTagAlignment::onLayout(std::int32_t* line, std::int32_t, TextRun* runs, std::uint32_t runCount,
                                const TagInstance*, std::uint32_t) {
  // Moves to a new line if the last run given is already on the current one, so that text with a
  // different alignment does not share a line. If the current line is still empty the number
  // stays, which avoids a blank line.
  if (line && runs && runCount > 0 && runs[runCount - 1].line == *line) ++*line;
}

// Places the run again when the tag's alignment differs from the message's. If they are equal, the
// position the run already has is right and nothing is done.
void TextTagAlignment::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                                  std::uint8_t*, float) {
  const TextRun* run = currentRun(info, runs, runCount);
  if (!state || !run || !info->message || alignment_ == info->align) return;
  const D2aMessage& message = *info->message;
  // The calculation starts from the position in info, not from the state, so a shift another tag
  // made to state->x or state->y beforehand is overwritten.
  float position[2] = {info->x, info->y};
  message.placeRun(message.alignOffset(static_cast<std::uint8_t>(info->align), static_cast<std::uint8_t>(alignment_),
                                       *info, *run),
                   0.0f, *info, *run, position);
  state->x = position[0];
  state->y = position[1];
}

void TextTagD2aMessageTag::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
  beginNumber(data, arguments, kind);
}

SimpleStringWide TextTagD2aMessageTag::tagText(const std::uint8_t* data, std::int32_t kind) const {
  return numberTagText(*this, data, kind);
}

// Lends the run the colours and shadow of another message object. An unknown number leaves the
// state as it is.
void TextTagD2aMessageTag::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun*, std::uint32_t,
                                      std::uint8_t* data, float) {
  if (!state) return;
  const D2aMessage* object = findMessageTagObject(info, tagDataNumber(data));
  if (!object) return;
  for (int i = 0; i < 3; ++i) {
    state->color[i] = object->textColor[i];
    state->shadowColor[i] = object->shadowColor[i];
  }
  // Alpha is multiplied, not replaced, so the run still fades with its message: a state alpha of
  // 0.5 and an object alpha of 0.8 give 0.4.
  state->color[3] *= object->textColor[3];
  state->shadowColor[3] *= object->shadowColor[3];
  state->shadowOffset[0] = object->shadowOffset[0];
  state->shadowOffset[1] = object->shadowOffset[1];
  state->shadowType = object->sdwType;
}

void TextTagGlow::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
  beginNumber(data, arguments, kind);
}

SimpleStringWide TextTagGlow::tagText(const std::uint8_t* data, std::int32_t kind) const {
  return numberTagText(*this, data, kind);
}

void TextTagGlow::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun*, std::uint32_t, std::uint8_t* data,
                             float) {
  if (!state) return;
  if (const D2aMessage* object = findMessageTagObject(info, tagDataNumber(data))) {
    for (int i = 0; i < 3; ++i) state->glowColor[i] = object->textColor[i];
    state->glowColor[3] *= object->textColor[3];
  }
  // Set even if no object has the number; the glow then uses the glow colour already in the state.
  state->shadowType = 6;
}

void TextTagFont::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
  beginNumber(data, arguments, kind);
}

// A tag without an argument selects font kind 0, as that is what beginNumber stores for it.
void TextTagFont::adjustFont(std::int32_t* fontKind, const std::uint8_t* data) {
  if (fontKind) *fontKind = tagDataNumber(data);
}

SimpleStringWide TextTagFont::tagText(const std::uint8_t* data, std::int32_t kind) const {
  return numberTagText(*this, data, kind);
}

// Ignores the tag's data and maps the current kind: 9 becomes 2 and any other kind becomes 1.
void TextTagOlFont::adjustFont(std::int32_t* fontKind, const std::uint8_t*) {
  if (fontKind) *fontKind = *fontKind == 9 ? 2 : 1;
}

// ---- icons -------------------------------------------------------------------------

TextTagIcon::TextTagIcon(const char16_t* name, const char* file, const float size[2], const float offset[2],
                         const char* label, float speed)
    : TextTagBase(u"icon") {
  // The entry starts zeroed and each loop copies at most 63 characters, so name and label stay
  // terminated even when cut short.
  TextTagHelper::IconEntry entry{};
  for (std::uint32_t i = 0; name && i < 63 && name[i] != 0; ++i) entry.name[i] = name[i];
  for (std::uint32_t i = 0; label && i < 63 && label[i] != 0; ++i) entry.label[i] = label[i];
  // Without a size the entry keeps 0 by 0; measureRun and iconScale both reject that height, so
  // such an icon takes no width of its own and is not drawn.
  if (size) std::memcpy(entry.size, size, sizeof entry.size);
  if (offset) std::memcpy(entry.offset, offset, sizeof entry.offset);
  entry.speed = speed;
  // Registration happens here and is not tried again, so the helper has to exist before icon tags
  // are constructed.
  if (TextTagHelper* helper = TextTagHelper::instance()) helper->addIconD2a(entry, file);
}

void TextTagIcon::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t) {
  copyFirstArgument(data, arguments);
}

SimpleStringWide TextTagIcon::tagText(const std::uint8_t* data, std::int32_t kind) const {
  return namedTagText(*this, data, kind);
}

// Shifts the state by the icon's registered offset; drawRun then uses the shifted position and
// does not add the offset itself.
void TextTagIcon::prepareRun(TextDrawState* state, TextRunInfo*, TextRun*, std::uint32_t, std::uint8_t* data,
                             float) {
  const TextTagHelper* helper = TextTagHelper::instance();
  TextTagHelper::IconEntry entry{};
  if (!state || !helper || !helper->findIcon(tagDataText(data), entry)) return;
  state->x += entry.offset[0];
  state->y += entry.offset[1];
}

// Scales the icon to the run's height and carries over any horizontal squeeze of the text through
// sx / sy. A run height of 30 and an icon height of 60 give 0.5 both ways at sx = sy and s = 1;
// halving sx halves scaleX to 0.25.
bool TextTagIcon::iconScale(float runHeight, float sx, float sy, float s, float iconHeight, float& scaleX,
                            float& scaleY) {
  if (iconHeight <= 0.0f || sy == 0.0f) return false;
  scaleY = runHeight / iconHeight * s;
  scaleX = sx / sy * (runHeight / iconHeight) * s;
  // Rejects infinite or NaN scales that come from extreme inputs, so they do not reach the icon's
  // transform.
  return std::isfinite(scaleX) && std::isfinite(scaleY);
}

void TextTagIcon::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance& instance,
                          const TextRun& run, const ClipRect*) {
  const TextTagHelper* helper = TextTagHelper::instance();
  TextTagHelper::IconEntry entry{};
  // An entry can exist without a task; there is nothing to draw in that case, though measureRun
  // still reserves the icon's width.
  if (!state || !info || !helper || !helper->findIcon(tagDataText(instance.data), entry) || !entry.task) return;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  if (!iconScale(run.height, state->size, state->height, info->scale, entry.size[1], scaleX, scaleY)) return;
  // Position, scale, rotation and alpha are all set again before each draw, so nothing left on the
  // task by an earlier draw matters.
  const float transform[5] = {state->x, state->y, scaleX, scaleY, state->depth};
  entry.task->setObjectTransform("_root_", transform, 0);
  // The state's rotation is in radians and is converted to degrees here: pi / 2 becomes 90.
  entry.task->setObjectRotation("_root_", state->rotation * 360.0f / (2.0f * 3.14159265358979f), 0);
  entry.task->setObjectColorChannel("_root_", 255.0f * state->color[3] * state->color[3], 0);
  entry.task->draw();
}

// Derives the width from the height the caller passes in, which is read and left unchanged. A
// height of 30 with a 40 by 20 icon, equal fontSize and charHeight and a gap of 2 gives 30 * 2 + 2
// = 62.
void TextTagIcon::measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t*, float,
                             float charGap, const void*, const std::uint8_t* data) {
  const TextTagHelper* helper = TextTagHelper::instance();
  TextTagHelper::IconEntry entry{};
  if (!width || !height || !helper || !helper->findIcon(tagDataText(data), entry)) return;
  // Both values are divisors below; if either is unusable the caller's width and height stay as
  // they were.
  if (entry.size[1] <= 0.0f || charHeight <= 0.0f) return;
  *width = *height * (entry.size[0] / entry.size[1]) * (fontSize / charHeight) + charGap;
}

void TextTagEmoticon::beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t) {
  copyFirstArgument(data, arguments);
}

SimpleStringWide TextTagEmoticon::tagText(const std::uint8_t* data, std::int32_t kind) const {
  return namedTagText(*this, data, kind);
}

// Reserves 1.25 times the font size, scaled by the text's width to height ratio, plus the gap: 24
// by 24 text with a gap of 1 gives 24 * 1.25 + 1 = 31.
void TextTagEmoticon::measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t*,
                                 float, float charGap, const void*, const std::uint8_t*) {
  if (!width || !height) return;
  *width = ratio(fontSize, charHeight) * fontSize * 1.25f + charGap;
  *height = charHeight;
}

// Finds the button's rectangle by the CRC of its name and draws it at 1.5 times the text size
// around the middle of the run, so the picture is larger than the line it sits in.
void TextTagEmoticon::drawRun(float, TextDrawState* state, TextRunInfo*, const TagInstance& instance,
                              const TextRun& run, const ClipRect* clip) {
  const TextDatabaseSystem* texts = TextDatabaseSystem::instance();
  DrawHelper* draw = DrawHelper::getInstance();
  if (!state || !texts || !draw) return;
  // The names are 8-bit: a wide character outside it cannot match a table.
  char name[kTagTextChars + 1] = {};
  const char16_t* wide = tagDataText(instance.data);
  for (std::uint32_t i = 0; i < kTagTextChars && wide[i] != 0; ++i) {
    name[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
  }
  const ButtonIconRect rect = getButtonIconRect(crc32String(name));
  // White leaves the sheet's own colours unchanged, while the state's alpha lets the button fade
  // with the text.
  const float white[4] = {1.0f, 1.0f, 1.0f, state->color[3]};
  const std::uint32_t color = packColor(white);
  draw->drawTextureRotateUv(state->x + run.width * 0.5f, state->y + state->height * 0.5f, state->depth,
                            1.5f * state->size, 1.5f * state->height, state->rotation, rect.left, rect.top,
                            rect.right, rect.bottom, color, texts->buttonSheet(), 0, state->options, clip);
}

void TextTagTexture::prepareRun(TextDrawState* state, TextRunInfo*, TextRun*, std::uint32_t, std::uint8_t*, float) {
  if (!state) return;
  // The picture keeps its own size whatever the message's fit.
  state->size = placement_.size[0];
  state->height = placement_.size[1];
  state->x += placement_.offset[0];
  state->y += placement_.offset[1];
}

// Draws nothing until the texture is ready. measureRun does not depend on the texture, so the
// space is reserved from the start and the text does not move when the picture appears.
void TextTagTexture::drawRun(float, TextDrawState* state, TextRunInfo*, const TagInstance&, const TextRun&,
                             const ClipRect* clip) {
  DrawHelper* draw = DrawHelper::getInstance();
  if (!state || !draw || !texture_ || !texture_->isReady()) return;
  const float white[4] = {1.0f, 1.0f, 1.0f, state->color[3]};
  const std::uint32_t color = packColor(white);
  draw->drawTextureRotateUv(state->x + placement_.size[0] * 0.5f, state->y + placement_.size[1] * 0.5f, state->depth,
                            placement_.size[0], placement_.size[1], state->rotation, placement_.rect[0],
                            placement_.rect[1], placement_.rect[2], placement_.rect[3], color, texture_, 0,
                            state->options, clip);
}

// The horizontal offset is part of the width, so following text clears the shifted picture: size
// 64, offset 4, ratio 1 and gap 2 give 70. The height is the line's or the picture's own, as the
// placement asks.
void TextTagTexture::measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t*,
                                float, float charGap, const void*, const std::uint8_t*) {
  if (!width || !height) return;
  *width = ratio(fontSize, charHeight) * (placement_.size[0] + placement_.offset[0]) + charGap;
  *height = placement_.useLineHeight ? charHeight : placement_.size[1];
}

// ---- reveal ------------------------------------------------------------------------

void TextTagFadeAnimation::reset() {
  // Starts the reveal over from the first character; the speed and the number of active slots are
  // kept.
  thread::ScopedLock lock(revealLock());
  revealed_ = 0;
  std::fill(std::begin(progress_), std::end(progress_), 0.0f);
}

// The getters take the lock because prepareRun changes these values while drawing.
std::int32_t TextTagFadeAnimation::revealCount() const {
  thread::ScopedLock lock(revealLock());
  return revealed_;
}

float TextTagFadeAnimation::speed() const {
  thread::ScopedLock lock(revealLock());
  return speed_;
}

void TextTagFadeAnimation::setSpeed(float speed) {
  thread::ScopedLock lock(revealLock());
  speed_ = speed;
}

std::int32_t TextTagFadeAnimation::slotCount() const {
  thread::ScopedLock lock(revealLock());
  return slotCount_;
}

float TextTagFadeAnimation::progress(std::int32_t slot) const {
  thread::ScopedLock lock(revealLock());
  // A slot outside the array reads as 0, the same as a glyph that has not begun to appear.
  return slot >= 0 && slot < kSlots ? progress_[slot] : 0.0f;
}

// Drops the partly faded glyphs but keeps the revealed count; isWaiting calls it when the page
// advances, so that the new page does not inherit alphas from the old one.
void TextTagFadeAnimation::clearProgress() {
  thread::ScopedLock lock(revealLock());
  std::fill(std::begin(progress_), std::end(progress_), 0.0f);
}

// Hides the run and, if the reveal front lies in it, advances the fade by one step. The step does
// not use the elapsed time, so the pace follows the number of calls.
void TextTagFadeAnimation::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                                      std::uint8_t*, float) {
  thread::ScopedLock lock(revealLock());
  const TextRun* run = currentRun(info, runs, runCount);
  // A negative speed turns the effect off: the run is neither hidden nor counted, and drawRun
  // returns early as well, so the glyphs appear in the ordinary way.
  if (speed_ < 0.0f || !state || !run) return;
  std::int32_t before = 0;
  // Runs away from the front are hidden and counted but advance nothing; otherwise the fade would
  // speed up with the number of runs in the message.
  if (!beginRevealRun(state, info, *run, revealed_, before)) return;
  // Slot i is the fade of the glyph i places past the revealed ones. The divisor i * i + 2 makes
  // later glyphs slower, so the alphas fall off ahead of the front: at speed 6 the first three
  // slots gain 3, 2 and 1 per step.
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    progress_[i] = std::min(maxProgress_, progress_[i] + speed_ / static_cast<float>(i * i + 2));
    if (progress_[i] >= maxProgress_) {
      progress_[i] = 0.0f;
      ++revealed_;
    }
  }
  // Once the front glyph is done the others move down a slot, so each keeps its progress while its
  // distance to the front shrinks by one.
  if (isZero(progress_[0])) {
    for (std::int32_t i = 0; i + 1 < kSlots; ++i) progress_[i] = progress_[i + 1];
    progress_[kSlots - 1] = 0.0f;
  }
  // One more glyph joins the fade with each step until all slots are in use.
  if (slotCount_ < kSlots) ++slotCount_;
}

void TextTagFadeAnimation::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance&,
                                   const TextRun& run, const ClipRect* clip) {
  thread::ScopedLock lock(revealLock());
  if (speed_ < 0.0f) return;
  drawReveal(state, info, run, clip, false, true, true);
}

// Draws a run in three parts: the revealed glyphs in full, its rubies and icons, then the glyphs
// still fading in. The state's own colours were hidden by prepareRun, so all of them use the saved
// ones. The caller must hold revealLock, as the counts and progress are read directly.
void TextTagFadeAnimation::drawReveal(TextDrawState* state, TextRunInfo* info, const TextRun& run,
                                      const ClipRect* clip, bool typewriter, bool drawFading, bool drawRubies) {
  if (!state || !info) return;
  const std::int32_t d = revealLength(run);
  // The total already includes this run, so its length is taken off to get the characters before
  // it.
  const std::int32_t before = info->characterTotal - d;
  // A run that starts more than 3 characters past the revealed count is skipped whole, rubies and
  // icons included.
  if (revealed_ + 3 < before) return;
  // With 10 characters before a run of 5 and 12 revealed, shown is 2 and its first hidden glyph
  // uses slot 0. With 8 revealed, shown is 0 and the run's first glyph is 2 places past the front,
  // so it uses slot 2.
  const std::int32_t shown = std::clamp(revealed_ - before, 0, d);
  const std::int32_t first = std::max(before - revealed_, 0);
  const float fraction = first < kSlots && maxProgress_ > 0.0f ? progress_[first] / maxProgress_ : 0.0f;
  const char16_t* text = run.text.c_str();
  const std::uint32_t textLength = run.text.length();
  const std::uint32_t shownChars = std::min<std::uint32_t>(static_cast<std::uint32_t>(shown), textLength);

  drawPiece(*state, text, shownChars, state->x, state->y, info->savedTextColor, info->savedShadowColor, clip,
            state->size, state->height, state->spacing);

  // Rubies and icons of the run, in the reveal's alphas (their own draws
  // see the hidden colours).
  const float rubyScale = shown > 0 ? 1.0f : fraction;
  // An icon is drawn in full once its whole run is revealed, whereas a ruby is full as soon as one
  // character under it is.
  const float iconScale = revealed_ >= info->characterTotal ? 1.0f : fraction;
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    const TagInstance& instance = run.tags[i];
    if (!instance.tag) continue;
    const bool ruby = instance.tag->name().equals(u"ruby");
    const bool icon = instance.tag->name().equals(u"icon");
    if (!(ruby && drawRubies && tagDataText(instance.data)[0] != 0) && !icon) continue;
    // Each tag gets a fresh copy, so the alpha factors of one do not add to those of the next.
    TextDrawState faded = *state;
    copyColor(faded.color, info->savedTextColor);
    copyColor(faded.shadowColor, info->savedShadowColor);
    const float k = ruby ? rubyScale : iconScale;
    faded.color[3] *= k;
    faded.shadowColor[3] *= k;
    // The typewriter uses the spread readings with colour markers; the plain fade uses the simple
    // centred ruby.
    if (ruby && typewriter) {
      TextTagRubyEx::Placement placement;
      if (TextTagRubyEx::place(faded, *info, instance, run, placement)) {
        float dx = placement.x;
        float dy = placement.y;
        rotateOffset(faded.rotation, dx, dy);
        drawPiece(faded, placement.part.c_str(), static_cast<std::uint32_t>(placement.part.length()), faded.x + dx,
                  faded.y + dy, placement.color, faded.shadowColor, clip, faded.size * 0.5f, faded.height * 0.5f,
                  placement.spacing);
      }
    } else if (ruby) {
      // A temporary plain ruby does the drawing whatever class is registered under the name. That
      // works because its drawRun takes everything from the arguments and keeps nothing in the
      // object.
      TextTagRuby plain;
      plain.drawRun(0.0f, &faded, info, instance, run, clip);
    } else {
      instance.tag->drawRun(0.0f, &faded, info, instance, run, clip);
    }
  }

  if (!drawFading || shown >= d || shownChars >= textLength) return;
  // A dash drawn on its own sits closer to its neighbours.
  constexpr float kDashPull = 1.7f;
  auto isDash = [](char16_t c) { return c == u'\u2015' || c == u'-'; };
  // The fading glyphs continue where the revealed text ends, so its width is the starting offset.
  float x = measurePiece(*state, text, shownChars, state->size, state->spacing);
  if (typewriter) {
    // Dashes already shown have pulled the text in too; two of them move the start 3.4 to the
    // left.
    for (std::uint32_t i = 0; i < shownChars; ++i) {
      if (isDash(text[i])) x -= kDashPull;
    }
  }
  // Each fading glyph is drawn by itself, since drawPiece takes one colour for a whole piece and
  // every slot has its own alpha.
  for (std::int32_t k = 0; first + k < slotCount_ && first + k < kSlots; ++k) {
    const std::uint32_t index = shownChars + static_cast<std::uint32_t>(k);
    if (index >= textLength) break;
    const float alpha = maxProgress_ > 0.0f ? progress_[first + k] / maxProgress_ : 0.0f;
    float color[4];
    float shadow[4];
    copyColor(color, info->savedTextColor);
    copyColor(shadow, info->savedShadowColor);
    color[3] *= alpha;
    shadow[3] *= alpha;
    float dx = x;
    float dy = 0.0f;
    // x stays the distance along the unrotated line and only the copy is turned, so the advances
    // can simply be summed.
    rotateOffset(state->rotation, dx, dy);
    drawPiece(*state, text + index, 1, state->x + dx, state->y + dy, color, shadow, clip, state->size, state->height,
              state->spacing);
    float advance = measurePiece(*state, text + index, 1, state->size, state->spacing);
    if (typewriter && isDash(text[index])) advance -= kDashPull;
    x += advance;
  }
}

// The full range is 250 per glyph and all slots run from the first step, instead of joining one by
// one.
TextTagTypewriter::TextTagTypewriter() : drawReading_(getLanguageIndex() == 0) {
  maxProgress_ = 250.0f;
  slotCount_ = kSlots;
}

// Completes the current page at once. Runs under the caller's lock and needs a non-null info.
// Without a wait_return tag the target is -1, which is below any count, so nothing is skipped.
void TextTagTypewriter::skip(TextRunInfo* info, TextRun* runs, std::uint32_t runCount) {
  const TextTagWaitReturn* wait = findWaitReturn();
  std::int32_t s = wait ? wait->stop() : -1;
  // A stop of 0 means that none has been set yet, so the target is counted here: the characters
  // before the first wait_return mark, or the whole message if it has none. Runs of 10 and 7
  // before the mark give 17.
  if (s == 0) {
    for (std::uint32_t i = 0; i < runCount; ++i) {
      if (carries(runs[i], u"wait_return")) break;
      s += revealLength(runs[i]);
    }
  }
  if (s == 0) return;
  if (revealed_ < s) {
    revealed_ = s;
    // Marks the key press as used for completing the page, so that isWaiting does not also turn
    // the page with it.
    info->skip = true;
  }
}

// Hides and counts the run before any early return, because drawRun relies on both. After that
// come instant text, the skip key and the timed step, in that order.
void TextTagTypewriter::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                                   std::uint8_t*, float delta) {
  thread::ScopedLock lock(revealLock());
  const TextRun* run = currentRun(info, runs, runCount);
  if (!state || !run) return;
  std::int32_t before = 0;
  const bool front = beginRevealRun(state, info, *run, revealed_, before);
  if (speed_ < 0.0f) {
    // A negative speed means instant text: everything counted up to and including this run is
    // revealed.
    revealed_ = info->characterTotal;
    return;
  }
  const TextTagGameQueries& queries = textTagGameQueries();
  // Tested before the front, so the key works no matter which run is being prepared.
  if (queries.isMenuKeyTriggered && queries.isMenuKeyTriggered(1)) {
    skip(info, runs, runCount);
    return;
  }
  if (!front) return;
  const TextTagWaitReturn* wait = findWaitReturn();
  const std::int32_t stop = wait ? wait->stop() : -1;
  for (std::int32_t j = 0; j < slotCount_ && j < kSlots; ++j) {
    // Progress follows the elapsed time, and the factor 60 makes speed_ an amount per sixtieth of
    // a second. At speed 100 and a delta of 1/60 slot 0 gains 50 and needs five steps to reach
    // 250, while slot 1 gains about 33.
    progress_[j] = std::min(maxProgress_, progress_[j] + 60.0f * delta * speed_ / static_cast<float>(j * j + 2));
    if (progress_[j] >= maxProgress_) {
      progress_[j] = 0.0f;
      // The count may not run past the stop, so the text halts at the end of the page; a stop
      // below 1 means no limit.
      revealed_ = stop < 1 ? revealed_ + 1 : std::min(stop, revealed_ + 1);
    }
  }
  std::int32_t shifts = 0;
  // A long step can finish several glyphs, so the slots shift once for each finished one at the
  // front. The bound ends the loop when every slot is 0, where shifting would change nothing.
  while (isZero(progress_[0]) && shifts < slotCount_) {
    for (std::int32_t i = 0; i + 1 < kSlots; ++i) progress_[i] = progress_[i + 1];
    progress_[kSlots - 1] = 0.0f;
    ++shifts;
  }
  if (slotCount_ < kSlots) slotCount_ = std::min(kSlots, slotCount_ - shifts + 1);
}

void TextTagTypewriter::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance&,
                                const TextRun& run, const ClipRect* clip) {
  thread::ScopedLock lock(revealLock());
  // At a negative speed the fading part is left out, as all counted text is already shown.
  drawReveal(state, info, run, clip, true, speed_ >= 0.0f, drawReading_);
}

void TextTagWaitReturn::reset() {
  thread::ScopedLock lock(revealLock());
  pageStart_ = 0;
  // 0 stands for a stop not yet known; skip then counts the page itself and prepareRun sets the
  // value at a mark.
  stop_ = 0;
}

std::int32_t TextTagWaitReturn::pageStart() const {
  thread::ScopedLock lock(revealLock());
  return pageStart_;
}

std::int32_t TextTagWaitReturn::stop() const {
  thread::ScopedLock lock(revealLock());
  return stop_;
}

void TextTagWaitReturn::prepareRun(TextDrawState*, TextRunInfo* info, TextRun*, std::uint32_t, std::uint8_t*, float) {
  thread::ScopedLock lock(revealLock());
  // Moves the stop forward to the characters counted so far, and not back, so an earlier mark
  // drawn again does not undo a later stop. A negative stop is left alone.
  if (info && stop_ >= 0 && stop_ < info->characterTotal) stop_ = info->characterTotal;
}

// Tells whether this mark's page has been reached by the reveal, and turns the page when the
// player asks for it. The call that turns the page still returns true.
bool TextTagWaitReturn::isWaiting(float, TextRun* runs, std::uint32_t runCount, TextRunInfo* info) {
  thread::ScopedLock lock(revealLock());
  if (!info) return false;
  TextTagFadeAnimation* fade = findFade();
  const std::int32_t r = fade ? fade->revealCount() : 0;
  // False when the counted text ends at or before the page's start, or the reveal has not yet come
  // that far.
  if (!(pageStart_ < info->characterTotal && r >= pageStart_)) return false;
  const TextTagGameQueries& queries = textTagGameQueries();
  const bool advance = queries.advanceRequest && queries.advanceRequest();
  // The page turns once the reveal has reached the stop, and not on the press that completed the
  // page through skip.
  if (r >= stop_ && advance && !info->skip) {
    pageStart_ = stop_;
    // The next stop: the characters before the next mark at or after the
    // current stop, else all of the message.
    std::int32_t position = 0;
    std::int32_t next = -1;
    for (std::uint32_t i = 0; runs && i < runCount; ++i) {
      // Starting after the current run keeps this mark from being found again at its own position.
      // From a stop of 20, a later mark with 35 characters before it gives 35; with no later mark,
      // a message of 43 characters gives 43.
      if (i > info->runIndex && next < 0 && carries(runs[i], u"wait_return") && position >= stop_) next = position;
      position += revealLength(runs[i]);
    }
    stop_ = next >= 0 ? next : position;
    if (fade) fade->clearProgress();
  }
  return true;
}

// The timer just runs down here; prepareRun reveals a character and sets it again once it has
// reached 0.
void TextTagCyber::update(float delta) {
  thread::ScopedLock lock(revealLock());
  timer_ -= delta;
}

void TextTagCyber::reset() {
  thread::ScopedLock lock(revealLock());
  timer_ = kStep;
  revealed_ = 0;
  scramble_ = 0;
}

float TextTagCyber::timer() const {
  thread::ScopedLock lock(revealLock());
  return timer_;
}

std::int32_t TextTagCyber::revealCount() const {
  thread::ScopedLock lock(revealLock());
  return revealed_;
}

char16_t TextTagCyber::scramble() const {
  thread::ScopedLock lock(revealLock());
  return scramble_;
}

// Reveals one character each time the timer runs out and keeps a random character of the same run
// to show just past the front.
void TextTagCyber::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                              std::uint8_t*, float) {
  thread::ScopedLock lock(revealLock());
  const TextRun* run = currentRun(info, runs, runCount);
  if (!state || !run) return;
  std::int32_t before = 0;
  if (!beginRevealRun(state, info, *run, revealed_, before)) return;
  const std::int32_t length = static_cast<std::int32_t>(run->text.length());
  if (length == 0) return;
  auto pick = [&] { return run->text.c_str()[threadRandomInt(length - 1)]; };
  // Picked before the timer test, so there is a character to show during the first interval as
  // well.
  if (scramble_ == 0) scramble_ = pick();
  if (timer_ > 0.0f) return;
  ++revealed_;
  // The timer starts at a full step and does not carry over the overshoot, so a long frame still
  // reveals one character here.
  timer_ = kStep;
  // The index within the run of the character just revealed: with 10 before the run and a new
  // count of 13 it is 2.
  const std::int32_t last = revealed_ - before - 1;
  const char16_t lastShown = last >= 0 && last < length ? run->text.c_str()[last] : 0;
  scramble_ = pick();
  // A bounded number of tries: a run of one repeated character never
  // yields another.
  for (int tries = 0; tries < 32 && length > 1 && scramble_ == lastShown; ++tries) scramble_ = pick();
}

// Draws the revealed characters and, while some are still hidden, the random one right after them.
// Both use the saved colours, as prepareRun hid the state's.
void TextTagCyber::drawRun(float, TextDrawState* state, TextRunInfo* info, const TagInstance&, const TextRun& run,
                           const ClipRect* clip) {
  thread::ScopedLock lock(revealLock());
  if (!state || !info) return;
  const std::int32_t d = revealLength(run);
  const std::int32_t before = info->characterTotal - d;
  // A run the front has not reached stays hidden; when the count equals before, the run shows just
  // the random character at its start.
  if (revealed_ < before) return;
  const std::uint32_t length = run.text.length();
  const std::uint32_t shown =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(std::clamp(revealed_ - before, 0, d)), length);
  drawPiece(*state, run.text.c_str(), shown, state->x, state->y, info->savedTextColor, info->savedShadowColor, clip,
            state->size, state->height, state->spacing);
  if (shown >= length || scramble_ == 0) return;
  // The random character sits at the end of the revealed text, and the offset is turned so that it
  // stays on a rotated line.
  float dx = measurePiece(*state, run.text.c_str(), shown, state->size, state->spacing);
  float dy = 0.0f;
  rotateOffset(state->rotation, dx, dy);
  drawPiece(*state, &scramble_, 1, state->x + dx, state->y + dy, info->savedTextColor, info->savedShadowColor, clip,
            state->size, state->height, state->spacing);
}

}  // namespace ovn
