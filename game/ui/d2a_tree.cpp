/*
 * Applies one change to a whole tree of layouts, tests where a layout's playback stands against
 * its labels, and measures or tags message text. The tree setters pass a small lambda to one of
 * two depth-bounded walks: one visits tasks, the other the drawable objects inside them. Nothing
 * is kept between calls, so every effect lies in the tasks, objects or strings handed in. A null
 * task is accepted throughout: setters do nothing, label tests answer false, widths are 0, and a
 * null tree counts as loaded.
 */
#include "game/ui/d2a_tree.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"

namespace vask {
namespace {

// A child list is walked up to its first null, so a depth bound is all
// that keeps a malformed tree from recursing for ever.
constexpr std::int32_t kMaxTreeDepth = 64;

// Visits after the recursion, so a parent is handled once its children are done. The task passed
// in has depth 0 and depth 64 is still visited; anything deeper is silently left unchanged.
template <class Visit>
void forTreeWithin(ovn::D2aTask* task, const Visit& visit, std::int32_t depth) {
  if (!task || depth > kMaxTreeDepth) return;
  for (std::int32_t i = 0;; ++i) {
    ovn::D2aTask* child = task->getChild(i);
    if (!child) break;
    forTreeWithin(child, visit, depth + 1);
  }
  visit(*task);
}

// Children first, the task last.
template <class Visit>
void forTree(ovn::D2aTask* task, const Visit& visit) {
  forTreeWithin(task, visit, 0);
}

// A reference object is never visited itself; it stands for a child task, whose objects are
// visited in its place. A reference without a child task ends at the null check.
template <class Visit>
void forObjectsWithin(ovn::D2aTask* task, const Visit& visit, std::int32_t depth) {
  if (!task || depth > kMaxTreeDepth) return;
  ovn::D2aData& data = task->data();
  for (ovn::D2aCommon* object : data.objects) {
    if (!object) continue;
    if (object->type == ovn::D2aCommon::kTypeReference) {
      // The root is a reference too, but it stands for this task and not for a child, so it is not
      // followed.
      if (object != &data.root) forObjectsWithin(task->findChildByObject(object), visit, depth + 1);
      continue;
    }
    visit(*object);
  }
}

// Every object that is no reference, descending into the references'
// children.
template <class Visit>
void forObjects(ovn::D2aTask* task, const Visit& visit) {
  forObjectsWithin(task, visit, 0);
}

// The cast is needed because ~ widens the flag to int; the other bits of flags_ stay as they are.
void setFlag(ovn::D2aTask& task, std::uint8_t flag, bool on) {
  if (on) {
    task.flags_ |= flag;
  } else {
    task.flags_ &= static_cast<std::uint8_t>(~flag);
  }
}

// Overwrites the values of existing keys and adds none, so an animated channel becomes constant
// and a channel without keys stays empty.
void setEveryKey(ovn::D2aKeyList<float>& channel, float value) {
  for (std::int32_t k = 0; k < channel.count(); ++k) channel.setValueAt(k, value);
}

// Counts UTF-16 units up to the terminator, so a surrogate pair counts as two. The text must not
// be null.
std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// before text after, in place.
void wrap(ovn::SimpleStringWide& text, const char* before, const char* after) {
  // Built in a second string because text is still being read while the result grows; the null
  // entry in the list marks where text goes.
  ovn::SimpleStringWide out;
  for (const char* part : {before, static_cast<const char*>(nullptr), after}) {
    if (!part) {
      out.append(text.c_str(), text.length());
      continue;
    }
    for (const char* c = part; *c; ++c) {
      // Each byte becomes one UTF-16 unit, which is right only for ASCII tags.
      const char16_t unit = static_cast<unsigned char>(*c);
      out.append(&unit, 1);
    }
  }
  text = out;
}

// Spacing lies between characters: 4 characters at spacing 2 add 6. The test also keeps 0 - 1 from
// wrapping round in the unsigned count.
float gapWidth(float spacing, std::uint64_t characters) {
  return characters > 1 ? spacing * static_cast<float>(characters - 1) : 0.0f;
}

}  // namespace

bool isD2aLabelEndPassed(const ovn::D2aTask* task, const char* label) {
  if (!task) return false;
  const float end = task->getLabelEnd(label);
  if (task->frame() > end) return true;
  // A label played without its loop flag holds its frame on its end, which
  // the frame can never pass: standing there it has played out.
  return (task->flags_ & ovn::D2aTask::kFlagLoop) == 0 && task->isPlayingLabel(label) && task->frame() >= end;
}

bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label) {
  return task && task->frame() >= task->getLabelEnd(label);
}

bool isBeforeD2aLabelStart(const ovn::D2aTask* task, const char* label) {
  return task && task->frame() < task->getLabelStart(label);
}

bool isAtOrBeforeD2aLabelStart(const ovn::D2aTask* task, const char* label) {
  return task && task->frame() <= task->getLabelStart(label);
}

void setD2aFrameToLabelStart(ovn::D2aTask* task, const char* label) {
  if (task) task->setFrame(task->getLabelStart(label));
}

void setD2aFrameToLabelEnd(ovn::D2aTask* task, const char* label) {
  if (task) task->setFrame(task->getLabelEnd(label));
}

// Starts this task only, not its children, and leaves the loop flag alone, which
// isD2aLabelEndPassed depends on.
void playD2aFromLabelStart(ovn::D2aTask* task, const char* label) {
  if (!task) return;
  task->setFrame(task->getLabelStart(label));
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

// Children are looked up by the CRC-32 of the file name; n picks among those that share it.
ovn::D2aTask* findD2aChild(ovn::D2aTask* task, const char* file, std::int32_t n) {
  return task ? task->findChildByHash(ovn::crc32String(file), n) : nullptr;
}

void setD2aTreeFrame(ovn::D2aTask* task, float frame) {
  forTree(task, [frame](ovn::D2aTask& node) { node.setFrame(frame); });
}

void setD2aTreeDisplay(ovn::D2aTask* task, bool display) {
  forTree(task, [display](ovn::D2aTask& node) { setFlag(node, ovn::D2aTask::kFlagDisplay, display); });
}

// The layer is looked up once and shared by the whole tree. Without a render manager or layer
// manager every task keeps its old layer.
void setD2aTreeLayer(ovn::D2aTask* task, std::int32_t layerIndex) {
  if (!task) return;
  const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return;
  ovn::LayerListElement* layer = layers->getLayer(layerIndex);
  forTree(task, [layer](ovn::D2aTask& node) { node.layer_ = layer; });
}

// Moves each task's "_root_" object, whereas setD2aTreeObjectsDepth writes to the objects inside
// the tasks.
void setD2aTreeDepth(ovn::D2aTask* task, float depth) {
  const std::uint32_t root = ovn::crc32String("_root_");
  forTree(task, [root, depth](ovn::D2aTask& node) { node.setObjectPosByHash(root, depth, 4, 0); });
}

void setD2aTreeLayerAndDepth(ovn::D2aTask* task, std::int32_t layerIndex, float depth) {
  setD2aTreeLayer(task, layerIndex);
  setD2aTreeDepth(task, depth);
}

void setD2aTreeSpeed(ovn::D2aTask* task, float speed) {
  forTree(task, [speed](ovn::D2aTask& node) { node.speed_ = speed; });
}

void setD2aTreeLoop(ovn::D2aTask* task, bool loop) {
  forTree(task, [loop](ovn::D2aTask& node) { setFlag(node, ovn::D2aTask::kFlagLoop, loop); });
}

void playD2aTree(ovn::D2aTask* task) {
  forTree(task, [](ovn::D2aTask& node) { setFlag(node, ovn::D2aTask::kFlagPlaying, true); });
}

void stopD2aTree(ovn::D2aTask* task) {
  forTree(task, [](ovn::D2aTask& node) { setFlag(node, ovn::D2aTask::kFlagPlaying, false); });
}

// Display, loop, speed and layer are kept; only playback stops and rewinds.
void resetD2aTree(ovn::D2aTask* task) {
  forTree(task, [](ovn::D2aTask& node) {
    setFlag(node, ovn::D2aTask::kFlagPlaying, false);
    node.setFrame(0.0f);
  });
}

namespace {

bool isTreeLoadedWithin(ovn::D2aTask* task, std::int32_t depth) {
  // Answering true past the bound keeps an overly deep tree from holding up loading for ever.
  if (depth > kMaxTreeDepth) return true;
  // Both are polled: each drives its own load one step.
  const bool own = task->checkLoaded();
  const bool children = task->areChildrenLoaded();
  if (!own || !children) return false;
  for (std::int32_t i = 0;; ++i) {
    ovn::D2aTask* child = task->getChild(i);
    if (!child) break;
    if (!isTreeLoadedWithin(child, depth + 1)) return false;
  }
  return true;
}

}  // namespace

// Meant to be polled until true, since the checks themselves advance loading. Each call that
// answers true applies the top task's current frame again.
bool isD2aTreeLoaded(ovn::D2aTask* task) {
  if (!task) return true;
  if (!isTreeLoadedWithin(task, 0)) return false;
  task->applyCurrentFrame();
  return true;
}

void setD2aTreeObjectsDepth(ovn::D2aTask* task, float depth) {
  forObjects(task, [depth](ovn::D2aCommon& object) { object.varPos.channels[4].setValue(0, depth); });
}

// Takes colours from 0 to 1 and stores them on a 255 scale, so 0.5 becomes 127.5. The fourth
// component is ignored and channel 0 is left alone; null ids exclude nothing.
void setD2aTreeRgbExcept(ovn::D2aTask* task, const float rgba[4], const std::uint32_t* ids, std::uint32_t count) {
  if (!rgba) return;
  const float rgb[3] = {rgba[0] * 255.0f, rgba[1] * 255.0f, rgba[2] * 255.0f};
  forObjects(task, [&](ovn::D2aCommon& object) {
    for (std::uint32_t i = 0; ids && i < count; ++i) {
      if (ids[i] == object.nameId) return;
    }
    for (std::int32_t c = 0; c < 3; ++c) setEveryKey(object.varColor.channels[c + 1], rgb[c]);
  });
}

void setD2aTreeRgb(ovn::D2aTask* task, const float rgba[4]) { setD2aTreeRgbExcept(task, rgba, nullptr, 0); }

// The factor is on a 255 scale: value 255 with factor 128 gives 128 on objects named id and 255 on
// the others, and factor 255 changes nothing.
void setD2aTreeKeyScale(ovn::D2aTask* task, float value, std::uint32_t id, float factor) {
  forObjects(task, [=](ovn::D2aCommon& object) {
    setEveryKey(object.varColor.channels[0], object.nameId == id ? value * factor / 255.0f : value);
  });
}

void scaleD2aObjectPosChannel(ovn::D2aTask* task, std::uint32_t id, float factor, std::int32_t channel,
                              std::int32_t n) {
  if (!task || channel < 0 || channel > 4) return;
  ovn::D2aCommon* object = task->data().findObjectByHashNth(id, n);
  if (!object) return;
  ovn::D2aKeyList<float>& keys = object->varPos.channels[channel];
  // Reads the value at frame 0 and writes it back there, so repeated calls multiply up: 100 with
  // factor 0.5 gives 50, then 25.
  keys.setValue(0, keys.evaluate(0.0f) * factor);
}

// Samples the source object at the source's current frame and keys the destination's root at the
// destination's own frame. Both frame and value are cut towards zero, so 12.7 is stored as 12 and
// -12.7 as -12.
void copyD2aPosChannel(ovn::D2aTask* destination, ovn::D2aTask* source, std::uint32_t id, std::int32_t channel) {
  if (!destination || !source || channel < 0 || channel > 4) return;
  const ovn::D2aCommon* object = source->data().findObjectByHash(id);
  if (!object) return;
  const float value = object->varPos.channels[channel].evaluate(source->frame());
  destination->data().root.varPos.channels[channel].setValue(static_cast<std::int32_t>(destination->frame()),
                                                            static_cast<float>(static_cast<std::int32_t>(value)));
}

void scaleD2aTextBoxWidth(ovn::D2aTask* task, std::uint32_t id, float factor, float offset) {
  if (!task) return;
  ovn::D2aCommon* object = task->data().findObjectByHash(id);
  // The type must be checked before the cast, as only message objects have a text box.
  if (!object || object->type != ovn::D2aCommon::kTypeMessage) return;
  auto* message = static_cast<ovn::D2aMessage*>(object);
  // Works on the stored width, so calls add up: 200 with factor 0.5 and offset 10 gives 90, and
  // the same call again gives 35.
  message->wnd_x = message->wnd_x * factor - offset;
}

// Measures the given text, not the one the message holds; the object only supplies size, font and
// character gap.
float measureD2aTextWidth(ovn::D2aTask* task, std::uint32_t id, const char16_t* text) {
  const ovn::Font* font = ovn::Font::getInstance();
  if (!task || !text || !font || !ovn::TextDatabaseSystem::instance()) return 0.0f;
  ovn::D2aCommon* object = task->data().findObjectByHash(id);
  if (!object || object->type != ovn::D2aCommon::kTypeMessage) return 0.0f;
  const auto* message = static_cast<const ovn::D2aMessage*>(object);
  // A message's own w channel is its text size, whatever its parents scale.
  const float size = message->varPos.values[2];
  return font->measureText(size, text, true, message->font, 0.0f) + gapWidth(message->character_gap, lengthOf(text));
}

// Each "<...>" pair is cut from a copy and counted as one icon, opening and closing tags alike.
// For "A<x>B" at size 30 the result is the width of "AB", one gap and an icon of 37 (37.5 cut).
// Icons add no gaps of their own.
float measureTaggedTextWidth(const ovn::SimpleStringWide& text, float size, const ovn::D2aMessage* object) {
  const ovn::Font* font = ovn::Font::getInstance();
  if (!object || !font || !ovn::TextDatabaseSystem::instance()) return 0.0f;
  ovn::SimpleStringWide copy = text;
  std::int32_t tags = 0;
  std::uint64_t from = 0;
  for (;;) {
    const std::uint64_t open = copy.find(u"<", from, 1);
    if (open == ovn::SimpleStringWide::npos) break;
    const std::uint64_t close = copy.find(u">", open + 1, 1);
    // A "<" that no ">" follows is text, and so is what comes after it.
    if (close == ovn::SimpleStringWide::npos) break;
    ovn::SimpleStringWide rest = copy.substr(0, open);
    rest.append(copy.c_str() + close + 1, copy.length() - close - 1);
    copy = rest;
    // The remaining text has moved up to the place of the removed tag, so the search resumes there
    // and finds a tag that follows directly.
    from = open;
    ++tags;
  }
  const float icon = static_cast<float>(static_cast<std::int32_t>(size * 1.25f));
  return font->measureText(size, copy.c_str(), true, object->font, 0.0f) +
         gapWidth(object->character_gap, copy.length()) + static_cast<float>(tags) * icon;
}

// With n = 3, "abc" becomes "<glow/3>abc</glow>". The buffer holds any 32-bit n.
void makeGlowText(ovn::SimpleStringWide& text, std::int32_t n) {
  char before[32];
  std::snprintf(before, sizeof(before), "<glow/%d>", n);
  wrap(text, before, "</glow>");
}

void makeCyberText(ovn::SimpleStringWide& text) { wrap(text, "<cyber>", "</cyber>"); }

// The number is padded to at least two digits: 5 gives "<$05>", 123 gives "<$123>". An empty text
// still receives both tags.
void makeMessageTagText(ovn::SimpleStringWide& text, std::int32_t n) {
  char before[32];
  std::snprintf(before, sizeof(before), "<$%02d>", n);
  wrap(text, before, "</>");
}

}  // namespace vask
