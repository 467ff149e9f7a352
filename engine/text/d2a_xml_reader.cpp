/*
 * Reads an XML layout in one forward pass over the text, followed by closing steps in a fixed
 * order. During the pass objects are created at once, while keys, parent and clip links, tags and
 * formula bindings are collected in the context, because their targets may come later in the text
 * and the key pools are still growing. The element methods share one current node: each starts on
 * its element's start tag and moves on until it has taken its part. Once the text is used up, the
 * pools are copied into the data and the key lists pointed into them, then tags, parents and clips
 * are applied. Formulas are compiled last, because their names are looked up through the layout's
 * variable table.
 */
#include "engine/text/d2a_xml_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/core/unicode_helper.h"
#include "engine/core/xml_reader.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_parse_tree.h"
#include "engine/text/d2a_reference.h"
#include "engine/text/d2a_texture.h"

namespace ovn {
namespace {

// Chooses the pool and request list in the context that a channel's keys go to, and how readKey
// parses the value.
enum Kind : std::int32_t { kFloat, kInt, kString };

// One channel of a block: its element name, its key list and its kind; a
// user float variable's channel names its record instead.
struct Channel {
  const char* name;
  // Cast back in finishKeys to the key list type that kind stands for, so the two must agree:
  // kFloat needs a D2aKeyList of float. Null for a user variable, which is found through its index
  // instead.
  void* list;
  Kind kind;
  // An index into the context's variables and not a pointer, as that vector still grows while
  // blocks are read. A value of -1 means that list is used.
  std::int32_t variable = -1;
};

// The order in these tables is the channel index: readBlock expects the child elements in this
// order, and bindFormulas stores the index that compileFormulas later adds to the first formula
// slot.
constexpr const char* kXmlReaderPos[5] = {"x", "y", "w", "h", "pri"};
constexpr const char* kXmlReaderColor[4] = {"a", "r", "g", "b"};
constexpr const char* kXmlReaderUv[4] = {"u0", "v0", "u1", "v1"};

// Formula binding kinds.
enum BindingKind : std::int32_t { kBindPos, kBindColor, kBindRotation, kBindUv, kBindMaskUv };

// The index in the table is the type number given to createObject, so the order is fixed: "Window"
// gives 3. The comparison is exact, and -1 marks an element that is no object.
std::int32_t objectTypeOf(const std::string& name) {
  static constexpr const char* kNames[9] = {"Texture", "Message", "Frame",  "Window", "Line",
                                            "Reference", "Variable", "MsgTag", "Colli"};
  for (std::int32_t i = 0; i < 9; ++i) {
    if (name == kNames[i]) return i;
  }
  return -1;
}

// 1000 c1 + 100 c3 + 10 c5 + c6 of "d.d.dd", each the low four bits.
std::int32_t versionOf(const std::string& text) {
  // The low four bits of an ASCII digit are its value, so "1.6.11" gives 1000 + 600 + 10 + 1 =
  // 1611. The characters at 1 and 3 are not looked at. The text must have at least 6 characters,
  // which read checks before the call.
  const auto c = [&](std::size_t i) { return static_cast<std::int32_t>(text[i] & 0x0F); };
  return 1000 * c(0) + 100 * c(2) + 10 * c(4) + c(5);
}

// Holds the position in the text for all methods: xml_ is the current node and tag_ its name.
// Attributes belong to the current start tag, so they must be read before the next advance. The
// data and the context are references and must outlive the reader.
class Reader {
public:
  Reader(const char* text, std::uint32_t size, D2aData& data, D2aXmlContext& context)
      : xml_(text, size, XmlReader::kCodePage), data_(data), ctx_(context) {}

  bool read();

private:
  // Moves to the next node; false once the text is used up.
  bool advance() {
    if (!xml_.hasMore()) return false;
    xml_.next();
    // The name is emptied for nodes that are neither start nor end tags, so that text between
    // elements can't match the name of the tag before it.
    tag_ = (xml_.kind() == XmlReader::kStartTag || xml_.kind() == XmlReader::kEndTag) ? xml_.name() : std::string();
    return true;
  }
  bool isStart() const { return xml_.kind() == XmlReader::kStartTag; }
  bool isEnd() const { return xml_.kind() == XmlReader::kEndTag; }
  bool isEndOf(const char* name) const { return isEnd() && tag_ == name; }

  // Attributes of the current start tag; an absent one keeps fallback.
  bool has(const char* name) {
    const std::int32_t count = xml_.attributeCount();
    for (std::int32_t i = 0; i < count; ++i) {
      if (xml_.attributeNameIs(i, name)) return true;
    }
    return false;
  }
  std::int32_t intAttr(const char* name, std::int32_t fallback) {
    return has(name) ? parseInt(xml_.attribute(name).c_str()) : fallback;
  }
  float floatAttr(const char* name, float fallback) {
    return has(name) ? parseFloat(xml_.attribute(name).c_str()) : fallback;
  }
  bool boolAttr(const char* name) { return intAttr(name, 0) != 0; }
  std::string textAttr(const char* name) { return has(name) ? xml_.attribute(name) : std::string(); }
  // Takes a value by its place, whatever the attribute is called; a place past the end gives the
  // empty text.
  std::string positional(std::int32_t i) { return i < xml_.attributeCount() ? xml_.attributeValue(i) : std::string(); }

  // Passes over the element whose start tag is current.
  void skipElement();
  void readObject(std::int32_t type, std::int32_t id);
  void readCommon(D2aCommon& object, const std::string& element);
  void readData(D2aCommon& object);
  void readDisplayFrames(D2aCommon& object);
  void readTexturePart(D2aTexture& texture);
  void readTextureParams(D2aTexture& texture, bool mask);
  void readMessagePart(D2aMessage& message);
  void readMessageParams(D2aMessage& message);
  void readWindowPart(D2aWindow& window);
  // A channel block: its name id into nameId, then its channels in order.
  void readBlock(std::uint32_t& nameId, const Channel* channels, std::int32_t count);
  void readKey(const Channel& channel);
  void bindFormulas(D2aCommon& object, BindingKind kind, const char* const* names, std::int32_t count);
  void readTags(const char* list, const char* child, std::vector<D2aXmlContext::Tag>& out, bool pair);
  void readVariables();
  void readFormulas();
  // Target 0 means no link. The pair takes its object from ctx_.objectId, so readObject must set
  // that before the common part is read. Once kMaxPairs are held, further pairs are dropped
  // without a sign.
  void addPair(std::vector<D2aXmlContext::Pair>& pairs, std::int32_t target) {
    if (target != 0 && pairs.size() < D2aXmlContext::kMaxPairs) pairs.push_back({target, ctx_.objectId});
  }

  void finishKeys();
  void handOverTags();
  void applyParents();
  void applyClips();
  void compileFormulas();

  XmlReader xml_;
  D2aData& data_;
  D2aXmlContext& ctx_;
  std::string tag_;
  // Stays 0 until "D2A_Data" is read, which keeps the branches for newer versions shut.
  std::int32_t version_ = 0;
  bool sized_ = false;
};

bool Reader::read() {
  while (advance()) {
    if (!isStart()) continue;
    if (tag_ == "D2A_Data") {
      const std::string version = positional(0);
      // Leaves before the closing steps: nothing collected in the context reaches the data. The
      // check needs six characters because versionOf reads up to index 5.
      if (version.size() < 6 || version[0] != '1') return false;
      version_ = versionOf(version);
    } else if (tag_ == "obj_size" && !sized_) {
      // Sizing again would free the pool under the objects made from it:
      // only the first "obj_size" counts.
      sized_ = true;
      data_.reserveObjects(intAttr("texture", 0), intAttr("message", 0), intAttr("frame", 0), intAttr("line", 0),
                           intAttr("reference", 0), intAttr("window", 0), intAttr("msg_tag", 0),
                           intAttr("collision", 0), false);
    } else if (tag_ == "var_size") {
      data_.variables.reserve(intAttr("float", 0), intAttr("pos", 0), intAttr("uv", 0), intAttr("color", 0),
                              intAttr("string", 0), intAttr("int", 0));
    } else if (tag_ == "use_variable") {
      readVariables();
    } else if (tag_ == "use_formula") {
      readFormulas();
    } else if (tag_ == "use_section") {
      readTags("use_section", "section", ctx_.sections, true);
    } else if (tag_ == "use_point_tag") {
      readTags("use_point_tag", "point_tag", ctx_.pointTags, false);
    } else if (tag_ == "use_sound_tag") {
      readTags("use_sound_tag", "sound_tag", ctx_.soundTags, false);
    } else if (const std::int32_t type = objectTypeOf(tag_); type >= 0) {
      const std::int32_t id = parseInt(positional(0).c_str());
      // Only the start tag is passed over. The element's children then come through this loop,
      // where names such as "data" or "pos" match no branch.
      if (version_ >= 1611 && positional(1) == "true") continue;
      // Type 6 is "Variable", for which no object is made.
      if (type == 6) continue;
      readObject(type, id);
    }
  }
  // The order matters. Keys come first, since the pools have their final size only now, and this
  // step also hands over the user float variables. Parents and clips are looked up by id, which
  // needs all objects to exist. Compiling looks names up in the variable table, whose name ids
  // must be settled by then.
  finishKeys();
  handOverTags();
  applyParents();
  applyClips();
  data_.notifyLoaded();
  compileFormulas();
  return true;
}

void Reader::skipElement() {
  // Starts at 1 for the element already open, so the end tag that brings the count to 0 is its
  // own, even if a child has the same name. Text that ends early also ends the loop.
  std::int32_t depth = 1;
  while (depth > 0 && advance()) {
    if (isStart()) {
      ++depth;
    } else if (isEnd()) {
      --depth;
    }
  }
}

void Reader::readObject(std::int32_t type, std::int32_t id) {
  // A copy, because tag_ changes with the first advance and the name is still needed to recognise
  // the object's end tag.
  const std::string element = tag_;
  D2aCommon* object = data_.createObject(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(id));
  if (!object) {
    // Without an object the whole element is passed over, so that none of its children is taken
    // for something of the layout.
    skipElement();
    return;
  }
  for (float& v : object->varPos.values) v = 0.0f;
  for (float& v : object->varColor.values) v = 0.0f;
  for (float& v : object->varSdwCol.values) v = 0.0f;
  object->varRotation.values[0] = 0.0f;
  object->varSdwOfs.values[0] = 0.0f;
  // Set before readCommon, whose data element records the parent and clip pairs under this id.
  ctx_.objectId = id;
  ctx_.pendingParentId = 0;
  ctx_.pendingClipId = 0;
  readCommon(*object, element);
  // Going on to the type's own part here would read into the next object's nodes.
  if (isEndOf(element.c_str())) return;  // the object ended with its common part
  switch (type) {
    case D2aCommon::kTypeTexture:
      readTexturePart(*static_cast<D2aTexture*>(object));
      break;
    case D2aCommon::kTypeMessage:
    case D2aCommon::kTypeMessageTag:
      readMessagePart(*static_cast<D2aMessage*>(object));
      break;
    case D2aCommon::kTypeWindow:
      readWindowPart(*static_cast<D2aWindow*>(object));
      break;
    // The other types have no part of their own. What is left of their element passes through
    // read's loop.
    default:
      break;
  }
}

void Reader::readCommon(D2aCommon& object, const std::string& element) {
  const bool reference = object.type == D2aCommon::kTypeReference;
  // The terminator is the element whose end tag closes the common part, and it depends on version
  // and type. At 1215 it is "rot_formula", from 1220 "shadow". A reference has "refFile" from 1508
  // and "anchor" from 1608, so one at 1610 stops at "anchor" and a texture at 1610 still at
  // "shadow". Stopping too early would leave later common elements unread.
  const char* terminator = "rot_formula";
  if (version_ >= 1220) terminator = "shadow";
  if (reference && version_ >= 1508) terminator = version_ >= 1608 ? "anchor" : "refFile";
  while (advance()) {
    if (isEnd()) {
      // A missing terminator ends the common part with the object.
      if (tag_ == terminator || tag_ == element) return;
      continue;
    }
    if (!isStart()) continue;
    if (tag_ == "data") {
      readData(object);
    } else if (tag_ == "frame_count") {
      object.dispStart = floatAttr("start", 0.0f);
      object.dispEnd = floatAttr("end", 60.0f);
    } else if (tag_ == "disp_frame") {
      readDisplayFrames(object);
    } else if (tag_ == "blend_type" && version_ >= 1215) {
      // Older layouts give the blend type as an attribute of "tex_param", which readTexturePart
      // turns into a key.
      const Channel channels[1] = {{"val", &object.varBlendType.channels[0], kInt}};
      readBlock(object.varBlendType.nameId, channels, 1);
    } else if (tag_ == "pos") {
      Channel channels[5] = {};
      for (int c = 0; c < 5; ++c) channels[c] = {kXmlReaderPos[c], &object.varPos.channels[c], kFloat};
      readBlock(object.varPos.nameId, channels, 5);
    } else if (tag_ == "pos_formula") {
      bindFormulas(object, kBindPos, kXmlReaderPos, 5);
    } else if (tag_ == "color") {
      Channel channels[4] = {};
      for (int c = 0; c < 4; ++c) channels[c] = {kXmlReaderColor[c], &object.varColor.channels[c], kFloat};
      readBlock(object.varColor.nameId, channels, 4);
    } else if (tag_ == "color_formula") {
      bindFormulas(object, kBindColor, kXmlReaderColor, 4);
    } else if (tag_ == "rotation") {
      // Adds a bit to the flags, while readData replaces them all: the "data" element has to come
      // before this one for the bit to last.
      if (boolAttr("flag")) object.flags |= D2aCommon::kFlagCentred;
      object.anchor[0] = floatAttr("anchor_x", 0.0f);
      object.anchor[1] = floatAttr("anchor_y", 0.0f);
    } else if (tag_ == "float") {
      // This block holds the rotation's channel; the "rotation" element itself carries just the
      // flag and the anchor.
      const Channel channels[1] = {{"val", &object.varRotation.channels[0], kFloat}};
      readBlock(object.varRotation.nameId, channels, 1);
    } else if (tag_ == "rot_formula") {
      static constexpr const char* kRot[1] = {"rot"};
      bindFormulas(object, kBindRotation, kRot, 1);
    } else if (tag_ == "shadow" && version_ >= 1220) {
      object.sdwType = static_cast<std::int16_t>(intAttr("sdwType", 0));
    } else if (tag_ == "sdw_offset" && version_ >= 1220) {
      const Channel channels[1] = {{"val", &object.varSdwOfs.channels[0], kFloat}};
      readBlock(object.varSdwOfs.nameId, channels, 1);
    } else if (tag_ == "sdw_color" && version_ >= 1220) {
      Channel channels[4] = {};
      for (int c = 0; c < 4; ++c) channels[c] = {kXmlReaderColor[c], &object.varSdwCol.channels[c], kFloat};
      readBlock(object.varSdwCol.nameId, channels, 4);
    } else if (tag_ == "refFile" && reference && version_ >= 1508) {
      const std::int32_t type = intAttr("type", 0);
      const std::string file = textAttr("file");
      // Type 0 or an empty file name sets up no file, and the command and flag are stored only if
      // refFile exists after the call.
      if (type != 0 && !file.empty()) {
        auto& ref = static_cast<D2aReference&>(object);
        ref.setRefFile(type, file.c_str());
        if (ref.refFile) {
          ref.refFile->command.assignCStr(textAttr("command").c_str());
          ref.refFile->flag = intAttr("flag", 0);
        }
      }
    } else if (tag_ == "anchor" && reference && version_ >= 1608) {
      auto& ref = static_cast<D2aReference&>(object);
      ref.anchorEnable = intAttr("anchorEnable", 0) == 1 ? 1 : 0;
      ref.anchorType = intAttr("anchorType", 0);
    }
  }
}

void Reader::readData(D2aCommon& object) {
  const std::string name = textAttr("name");
  object.nameId = name.empty() ? 0 : crc32String(name.c_str());
  if (has("flag")) {
    // Replaces the flags the object had, so the bits added below, and by later elements, must be
    // set after this line. Without the attribute the flags stay as they were.
    object.flags = static_cast<std::uint32_t>(intAttr("flag", 0));
    if (object.flags & D2aCommon::kFlagAbsoluteDepth) object.absoluteDepth = 1;
  }
  // The text may stand anywhere in the name: "my_lw_list_text_2" sets the bit as well.
  if (name.find("lw_list_text") != std::string::npos) object.flags |= 0x2;
  // A message tag stays one whatever its flags say: the data lists it so.
  if (object.type == D2aCommon::kTypeMessageTag) object.flags |= D2aCommon::kFlagMessageTag;
  if (version_ >= 1610) {
    object.anchorScale[0] = floatAttr("anchor_scale_x", 1.0f);
    object.anchorScale[1] = floatAttr("anchor_scale_y", 1.0f);
  }
  // Kept as ids, because the parent or clip object may stand later in the text; applyParents and
  // applyClips look them up once all objects exist.
  ctx_.pendingParentId = intAttr("parent_id", 0);
  ctx_.pendingClipId = intAttr("clipping_id", 0);
  addPair(ctx_.parentPairs, ctx_.pendingParentId);
  addPair(ctx_.clipPairs, ctx_.pendingClipId);
}

// Reduces the keys to one range from frame 0 to the latest frame whose value is 0. Keys (0, 1) and
// (90, 0) give 0 to 90. Without such a key, or with one only at frame 0, the end is 200. A key
// without a value counts as 0, and reading stops at the end of the first "val".
void Reader::readDisplayFrames(D2aCommon& object) {
  std::int32_t end = 0;
  while (advance()) {
    if (isEndOf("val") || isEndOf("disp_frame")) break;
    if (isStart() && tag_ == "key" && intAttr("value", 0) == 0) end = std::max(end, intAttr("frame", 0));
  }
  object.dispStart = 0.0f;
  object.dispEnd = static_cast<float>(end == 0 ? 200 : end);
}

// Matches child elements against the channels strictly in order: next is the channel awaited,
// current the open one or -1. An element out of turn is ignored with its keys, so a block without
// "x" gives nothing to "y" either. It returns on the block's own end tag, or still on the start
// tag if the block is self-closing; the name id is set in both cases.
void Reader::readBlock(std::uint32_t& nameId, const Channel* channels, std::int32_t count) {
  const std::string block = tag_;
  const std::string name = textAttr("name");
  nameId = name.empty() ? 0 : crc32String(name.c_str());
  if (xml_.kind() == XmlReader::kStartTag && xml_.selfClosing()) return;
  std::int32_t current = -1;
  std::int32_t next = 0;
  while (advance()) {
    if (isEnd()) {
      if (current >= 0 && tag_ == channels[current].name) {
        current = -1;
        if (next == count) {
          // The block's own end tag follows; stop on it.
          continue;
        }
      } else if (tag_ == block) {
        return;
      }
      continue;
    }
    if (!isStart()) continue;
    if (current < 0 && next < count && tag_ == channels[next].name) {
      current = next++;
      const Channel& channel = channels[current];
      std::vector<D2aXmlContext::ChannelRequest>& requests =
          channel.kind == kFloat ? ctx_.floatRequests : channel.kind == kInt ? ctx_.intRequests : ctx_.stringRequests;
      // The pool's size is where this channel's keys will begin, kept as an index because the pool
      // moves as it grows. With 10 float keys held, "x" with two keys, an empty "y" and "w" with
      // one give first 10 count 2, first 12 count 0 and first 12 count 1.
      const std::size_t pool = channel.kind == kFloat ? ctx_.floatKeys.size()
                               : channel.kind == kInt ? ctx_.intKeys.size()
                                                      : ctx_.stringKeys.size();
      requests.push_back({channel.list, channel.variable, static_cast<std::uint32_t>(pool), 0});
      // A self-closing channel is closed at once, so that later keys aren't credited to it. Its
      // request stays, with count 0.
      if (xml_.selfClosing()) current = -1;
    } else if (current >= 0 && tag_ == "key") {
      readKey(channels[current]);
    }
  }
}

// Adds the key to the end of its kind's pool and counts it in the last request of that kind. This
// works because readBlock makes the request just before the channel's keys, which leaves them side
// by side in the pool.
void Reader::readKey(const Channel& channel) {
  const std::int32_t frame = intAttr("frame", 0);
  const std::int32_t curve = intAttr("curve", 0);
  switch (channel.kind) {
    case kFloat:
      ctx_.floatKeys.push_back({frame, floatAttr("value", 0.0f), curve});
      ++ctx_.floatRequests.back().count;
      return;
    case kInt:
      ctx_.intKeys.push_back({frame, intAttr("value", 0), curve});
      ++ctx_.intRequests.back().count;
      return;
    case kString: {
      D2aKey<SimpleStringWide> key;
      key.frame = frame;
      key.curve = curve;
      const std::int32_t id = intAttr("id", -1);
      // A positive id replaces the text by a marker that starts with 0xFFFF. An absent id is -1
      // and takes the text in "value" instead.
      if (id > 0 && version_ >= 1400) {
        const auto bits = static_cast<std::uint32_t>(id);
        if (version_ <= 1408) {
          const char16_t marker[3] = {0xFFFF, static_cast<char16_t>(bits & 0xFFFF), 0};
          key.value.assignCStr(marker);
        } else {
          // Splits all 32 bits into 12, 12 and 8. Id 0x12345 gives 0xF000, 0xF123 and 0xFF45. The
          // high bits set in each unit keep it from being 0, which would end the text early in
          // assignCStr.
          const char16_t marker[5] = {0xFFFF, static_cast<char16_t>(0xF000 | ((bits >> 20) & 0xFFF)),
                                      static_cast<char16_t>(0xF000 | ((bits >> 8) & 0xFFF)),
                                      static_cast<char16_t>(0xFF00 | (bits & 0xFF)), 0};
          key.value.assignCStr(marker);
        }
      } else {
        const std::string value = textAttr("value");
        std::u16string wide;
        if (UnicodeHelper::instance_) {
          UnicodeHelper::instance_->multiByteToWideStd(wide, value.c_str());
        } else {
          // Without the helper each byte becomes one character of the same number, which is right
          // for ASCII, and at most 2047 bytes are taken.
          for (std::size_t i = 0; i < value.size() && i < 2047; ++i) wide.push_back(static_cast<unsigned char>(value[i]));
        }
        key.value.assignCStr(wide.c_str());
      }
      ctx_.stringKeys.push_back(std::move(key));
      ++ctx_.stringRequests.back().count;
      return;
    }
  }
}

// Each attribute holds the name of a formula, not its text. The name is looked up now, so
// "use_formula" must stand before the objects; an unknown name binds nothing, and of two formulas
// with the same name the first counts. The object's address is kept until compileFormulas, so the
// objects must not move in between.
void Reader::bindFormulas(D2aCommon& object, BindingKind kind, const char* const* names, std::int32_t count) {
  for (std::int32_t c = 0; c < count; ++c) {
    if (!has(names[c])) continue;
    const std::string wanted = textAttr(names[c]);
    for (std::uint32_t f = 0; f < ctx_.formulas.size(); ++f) {
      if (ctx_.formulas[f].name != wanted) continue;
      if (ctx_.bindings.size() < D2aXmlContext::kMaxPairs) ctx_.bindings.push_back({f, &object, kind, c});
      break;
    }
  }
}

void Reader::readTexturePart(D2aTexture& texture) {
  while (advance()) {
    if (isEndOf("Texture")) return;
    if (!isStart()) continue;
    if (tag_ == "uv") {
      Channel channels[4] = {};
      for (int c = 0; c < 4; ++c) channels[c] = {kXmlReaderUv[c], &texture.varUv_.channels[c], kFloat};
      readBlock(texture.varUv_.nameId, channels, 4);
    } else if (tag_ == "uv_formula") {
      bindFormulas(texture, kBindUv, kXmlReaderUv, 4);
    } else if (tag_ == "tex_param") {
      if (boolAttr("flag")) texture.flags |= D2aCommon::kFlagUntextured;
      if (boolAttr("clamp")) texture.flags |= D2aCommon::kFlagClamp;
      if (version_ < 1215 && has("blendType")) {
        // The request is made before the key is added, so the pool's size is still the index of
        // that key. The count is given as 1 because readKey, which would count it, isn't used
        // here.
        ctx_.intRequests.push_back({&texture.varBlendType.channels[0], -1,
                                    static_cast<std::uint32_t>(ctx_.intKeys.size()), 1});
        ctx_.intKeys.push_back({0, intAttr("blendType", 0), 0});
      }
      if (!xml_.selfClosing()) readTextureParams(texture, false);
    } else if (tag_ == "mask_param") {
      if (boolAttr("flag")) texture.flags |= D2aCommon::kFlagMask;
      if (!xml_.selfClosing()) readTextureParams(texture, true);
    } else if (tag_ == "slice") {
      texture.border_l = floatAttr("border_l", 0.0f);
      texture.border_r = floatAttr("border_r", 0.0f);
      texture.border_t = floatAttr("border_t", 0.0f);
      texture.border_b = floatAttr("border_b", 0.0f);
      texture.slice_tex_w = static_cast<std::uint32_t>(intAttr("slice_tex_w", 0));
      texture.slice_tex_h = static_cast<std::uint32_t>(intAttr("slice_tex_h", 0));
      texture.enable = boolAttr("enable") ? 1 : 0;
    }
  }
}

void Reader::readTextureParams(D2aTexture& texture, bool mask) {
  const char* end = mask ? "mask_param" : "tex_param";
  // The same child elements serve the texture and its mask; only the group, the setter and the
  // binding kind differ.
  D2aVarUv& uv = mask ? texture.varUvMask_ : texture.varUv_;
  while (advance()) {
    if (isEndOf(end) || isEndOf("Texture")) return;
    if (!isStart()) continue;
    if (tag_ == "file") {
      const std::string fname = textAttr("fname");
      // The path is put before the name as it stands, with no separator added. Without a file name
      // the path is ignored and the setter gets the empty text.
      const std::string name = fname.empty() ? std::string() : textAttr("fpath") + fname;
      if (mask) {
        texture.setMaskTexture(name.c_str(), ctx_.loadFlag);
      } else {
        texture.setTexture(name.c_str(), ctx_.loadFlag);
      }
    } else if (tag_ == "uv") {
      Channel channels[4] = {};
      for (int c = 0; c < 4; ++c) channels[c] = {kXmlReaderUv[c], &uv.channels[c], kFloat};
      readBlock(uv.nameId, channels, 4);
    } else if (tag_ == "uv_formula") {
      bindFormulas(texture, mask ? kBindMaskUv : kBindUv, kXmlReaderUv, 4);
    }
  }
}

void Reader::readMessagePart(D2aMessage& message) {
  while (advance()) {
    // Any end tag met here ends the part. If readMessageParams stopped at the end of "string",
    // that is the next one to come; the remaining end tags are ignored by read's loop.
    if (isEnd()) return;
    if (isStart() && tag_ == "msg_param" && !xml_.selfClosing()) readMessageParams(message);
  }
}

void Reader::readMessageParams(D2aMessage& message) {
  // Single-channel blocks: the group's reference must stay valid until finishKeys, which fills the
  // list whose address is stored here.
  auto floatBlock = [&](D2aVarFloat& group) {
    const Channel channels[1] = {{"val", &group.channels[0], kFloat}};
    readBlock(group.nameId, channels, 1);
  };
  auto intBlock = [&](D2aVarInt& group) {
    const Channel channels[1] = {{"val", &group.channels[0], kInt}};
    readBlock(group.nameId, channels, 1);
  };
  while (advance()) {
    if (isEndOf("string") || isEndOf("msg_param")) return;
    if (!isStart()) continue;
    if (tag_ == "option") {
      if (boolAttr("add_flag")) message.flags |= D2aCommon::kFlagMessageAdd;
      if (boolAttr("wnd_fix")) message.flags |= D2aCommon::kFlagWindowFix;
      message.font = static_cast<std::uint16_t>(intAttr("font", message.font));
      // Font 0 becomes 1, whether it came from the attribute or was the message's own value.
      if (message.font == 0) message.font = 1;
      message.align = static_cast<std::uint8_t>(intAttr("align", message.align));
      message.alignV = static_cast<std::uint8_t>(intAttr("alignV", message.alignV));
      // An absent window position becomes -1, unlike the line spacing and gap below, which keep
      // the message's values.
      message.wnd_x = floatAttr("wnd_x", -1.0f);
      message.wnd_y = floatAttr("wnd_y", -1.0f);
      message.linespace = floatAttr("linespace", message.linespace);
      message.character_gap = floatAttr("character_gap", message.character_gap);
    } else if (tag_ == "flow") {
      message.flowEnable = boolAttr("enable") ? 1 : 0;
      message.curning = boolAttr("curning") ? 1 : 0;
      message.rand_seed = static_cast<std::uint32_t>(intAttr("rand_seed", 0));
    } else if (tag_ == "pos_time") {
      floatBlock(message.flowPosTime);
    } else if (tag_ == "pos_base") {
      floatBlock(message.flowPosOfsBase);
    } else if (tag_ == "pos_move") {
      floatBlock(message.flowPosOfsMove);
    } else if (tag_ == "pos_scale") {
      floatBlock(message.flowPosScale);
    } else if (tag_ == "alpha_time") {
      floatBlock(message.flowAlphaTime);
    } else if (tag_ == "alpha_range") {
      floatBlock(message.flowAlphaRange);
    } else if (tag_ == "rand_rot_range") {
      floatBlock(message.flowRotRange);
    } else if (tag_ == "rand_size_range") {
      floatBlock(message.flowSizeRange);
    } else if (tag_ == "speed") {
      message.revealEnable = boolAttr("enable") ? 1 : 0;
      message.adjust_frame = boolAttr("adjust_frame") ? 1 : 0;
      message.only_hide = boolAttr("only_hide") ? 1 : 0;
    } else if (tag_ == "appear_type") {
      intBlock(message.appearanceType);
    } else if (tag_ == "msg_speed") {
      floatBlock(message.msgSpeed);
    } else if (tag_ == "msg_interval") {
      floatBlock(message.msgInterval);
    } else if (tag_ == "end_frame") {
      intBlock(message.endFrame);
    } else if (tag_ == "string") {
      const Channel channels[1] = {{"val", &message.varString.channels[0], kString}};
      readBlock(message.varString.nameId, channels, 1);
      // readBlock has already stopped on this end tag, and the loop's own test would miss it
      // because it advances first. A self-closing "string" leaves its start tag current, and the
      // loop goes on.
      if (isEndOf("string")) return;
    }
  }
}

void Reader::readWindowPart(D2aWindow& window) {
  while (advance()) {
    // An end tag other than that of "option" closes the part. Attributes that "option" lacks leave
    // the window's values as they are.
    if (isEnd() && tag_ != "option") return;
    if (isStart() && tag_ == "option") {
      window.windowType_ = intAttr("type", window.windowType_);
      window.windowRate_[0] = floatAttr("rate_w", window.windowRate_[0]);
      window.windowRate_[1] = floatAttr("rate_h", window.windowRate_[1]);
      window.windowOffset_[0] = floatAttr("ofs_x", window.windowOffset_[0]);
      window.windowOffset_[1] = floatAttr("ofs_y", window.windowOffset_[1]);
      if (xml_.selfClosing()) {
        advance();
        return;
      }
    }
  }
}

void Reader::readTags(const char* list, const char* child, std::vector<D2aXmlContext::Tag>& out, bool pair) {
  if (xml_.selfClosing()) return;
  while (advance()) {
    if (isEndOf(list)) return;
    if (!isStart() || tag_ != child) continue;
    D2aXmlContext::Tag tag;
    tag.name = positional(0);
    // A name holding the list's separator would split into two names.
    tag.name.erase(std::remove(tag.name.begin(), tag.name.end(), ';'), tag.name.end());
    tag.frames[0] = static_cast<std::uint32_t>(parseInt(positional(1).c_str()));
    // Sections have two frames, point and sound tags one.
    if (pair) tag.frames[1] = static_cast<std::uint32_t>(parseInt(positional(2).c_str()));
    out.push_back(std::move(tag));
  }
}

void Reader::readVariables() {
  if (xml_.selfClosing()) return;
  while (advance()) {
    if (isEndOf("use_variable")) return;
    if (!isStart() || tag_ != "float") continue;
    // Taken before the push, so it is the new record's place. The name id goes through a local and
    // is stored once the block is read; the keys find the record through the index in finishKeys.
    const auto index = static_cast<std::int32_t>(ctx_.variables.count());
    ctx_.variables.push(D2aVarFloat{});
    const Channel channels[1] = {{"val", nullptr, kFloat, index}};
    std::uint32_t nameId = 0;
    readBlock(nameId, channels, 1);
    ctx_.variables[static_cast<std::uint32_t>(index)].nameId = nameId;
  }
}

void Reader::readFormulas() {
  if (xml_.selfClosing()) return;
  while (advance()) {
    if (isEndOf("use_formula")) return;
    if (isStart() && tag_ == "formula") ctx_.formulas.push_back({positional(0), positional(1)});
  }
}

void Reader::finishKeys() {
  // All pools get their final size before any list is pointed into them, since a later resize
  // could move the keys away from under the lists.
  data_.intKeys.resize(static_cast<std::uint32_t>(ctx_.intKeys.size()));
  data_.floatKeys.resize(static_cast<std::uint32_t>(ctx_.floatKeys.size()));
  data_.stringKeys.resize(static_cast<std::uint32_t>(ctx_.stringKeys.size()));
  for (std::size_t i = 0; i < ctx_.intKeys.size(); ++i) data_.intKeys[static_cast<std::uint32_t>(i)] = ctx_.intKeys[i];
  for (std::size_t i = 0; i < ctx_.floatKeys.size(); ++i) {
    data_.floatKeys[static_cast<std::uint32_t>(i)] = ctx_.floatKeys[i];
  }
  for (std::size_t i = 0; i < ctx_.stringKeys.size(); ++i) {
    D2aKey<SimpleStringWide>& key = data_.stringKeys[static_cast<std::uint32_t>(i)];
    key.frame = ctx_.stringKeys[i].frame;
    key.curve = ctx_.stringKeys[i].curve;
    key.value.assignCStr(ctx_.stringKeys[i].value.c_str());
  }
  for (const auto& r : ctx_.floatRequests) {
    // The variables are complete by now, so the address of a record's list can be taken.
    D2aKeyList<float>* list = r.variable >= 0 ? &ctx_.variables[static_cast<std::uint32_t>(r.variable)].channels[0]
                                              : static_cast<D2aKeyList<float>*>(r.channel);
    list->shareKeys(data_.floatKeys.data() + r.first, static_cast<std::int32_t>(r.count));
  }
  for (const auto& r : ctx_.intRequests) {
    static_cast<D2aKeyList<std::int32_t>*>(r.channel)->shareKeys(data_.intKeys.data() + r.first,
                                                                 static_cast<std::int32_t>(r.count));
  }
  for (const auto& r : ctx_.stringRequests) {
    static_cast<D2aKeyList<SimpleStringWide>*>(r.channel)->shareKeys(data_.stringKeys.data() + r.first,
                                                                     static_cast<std::int32_t>(r.count));
  }
  // After the loops above, so that the records already have their keys when the data receives
  // them.
  if (ctx_.variables.count() > 0) data_.setFloatVariables(ctx_.variables);
}

void Reader::handOverTags() {
  // Builds the name list and the frames side by side, in the same order. Sections "a" (0 to 30)
  // and "b" (30 to 90) give "a;b;" with the frames 0, 30, 30, 90 and a count of 2: tags, not
  // frames. The frames are appended, hence the clearing between the calls.
  auto join = [](const std::vector<D2aXmlContext::Tag>& tags, std::vector<std::uint32_t>& frames, bool pair) {
    std::string list;
    for (const auto& tag : tags) {
      list += tag.name;
      list += ';';
      frames.push_back(tag.frames[0]);
      if (pair) frames.push_back(tag.frames[1]);
    }
    return list;
  };
  std::vector<std::uint32_t> frames;
  if (!ctx_.sections.empty()) {
    const std::string list = join(ctx_.sections, frames, true);
    data_.sections.buildFromList(list.c_str(), frames.data(), static_cast<std::int32_t>(ctx_.sections.size()));
  }
  frames.clear();
  if (!ctx_.pointTags.empty()) {
    const std::string list = join(ctx_.pointTags, frames, false);
    data_.pointTags.buildFromList(list.c_str(), frames.data(), static_cast<std::int32_t>(ctx_.pointTags.size()));
  }
  frames.clear();
  if (!ctx_.soundTags.empty()) {
    const std::string list = join(ctx_.soundTags, frames, false);
    data_.soundTags.buildFromList(list.c_str(), frames.data(), static_cast<std::int32_t>(ctx_.soundTags.size()));
  }
}

void Reader::applyParents() {
  struct Gathered {
    D2aReference* reference;
    std::vector<D2aCommon*> children;
  };
  // Children are gathered per reference so that setChildren is called once with the full list. A
  // pair is dropped if either id is unknown, or if the parent isn't a reference or is the root.
  std::vector<Gathered> gathered;
  for (const auto& pair : ctx_.parentPairs) {
    D2aCommon* child = data_.findObjectById(pair.objectId);
    D2aCommon* parent = data_.findObjectById(pair.targetId);
    if (!child || !parent || parent->type != D2aCommon::kTypeReference || parent == &data_.root) continue;
    auto* reference = static_cast<D2aReference*>(parent);
    auto found = std::find_if(gathered.begin(), gathered.end(), [&](const Gathered& g) { return g.reference == reference; });
    if (found == gathered.end()) {
      gathered.push_back({reference, {}});
      found = gathered.end() - 1;
    }
    found->children.push_back(child);
  }
  for (Gathered& g : gathered) {
    // The objects' order of creation is their order in the data's pool.
    std::sort(g.children.begin(), g.children.end(), std::less<D2aCommon*>());
    // unique removes only equal neighbours, so it relies on the sort before it; a child paired
    // twice is then listed once.
    g.children.erase(std::unique(g.children.begin(), g.children.end()), g.children.end());
    SimpleVector<D2aCommon*> list;
    list.reserve(static_cast<std::uint32_t>(g.children.size()));
    for (D2aCommon* child : g.children) list.push(child);
    g.reference->setChildren(list, false);
  }
}

void Reader::applyClips() {
  for (const auto& pair : ctx_.clipPairs) {
    D2aCommon* object = data_.findObjectById(pair.objectId);
    // An unknown clip id passes on the null that the lookup gives; an unknown object is skipped.
    if (object) object->setClipObject(data_.findObjectById(pair.targetId));
  }
}

// Works in two passes over the bindings: the first adds up the largest size each formula may need,
// the second writes. The objects get plain pointers into the block, so it must have its full size
// before the first is handed out. A formula bound twice is compiled twice.
void Reader::compileFormulas() {
  if (ctx_.bindings.empty()) return;
  D2aGlobalParse parse;
  parse.variables_ = &data_.variables;
  parse.thisBinding_.input = true;
  std::uint64_t total = 0;
  for (const auto& binding : ctx_.bindings) {
    parse.reparse(ctx_.formulas[binding.formula].text.c_str());
    total += static_cast<std::uint64_t>(parse.maxByteCodeSize());
  }
  data_.formulaValues.clear();
  data_.formulaByteCode.resize(static_cast<std::uint32_t>(total));
  std::uint8_t* block = data_.formulaByteCode.data();
  std::uint64_t at = 0;
  for (const auto& binding : ctx_.bindings) {
    parse.reparse(ctx_.formulas[binding.formula].text.c_str());
    const std::uint8_t* start = block + at;
    // Moves on by the bytes really written, not by the maximum. With maxima of 40 and 24 the block
    // has 64 bytes; if the first formula takes 30, the second starts at 30.
    at += static_cast<std::uint64_t>(parse.writeByteCode(block + at, &data_.formulaValues));
    D2aCommon& object = *binding.object;
    switch (binding.kind) {
      case kBindPos:
        // Relies on the position slots following kFormulaX in the order x, y, w, h, pri; the
        // colour slots do the same from kFormulaA.
        object.formulas[D2aCommon::kFormulaX + binding.channel] = start;
        break;
      case kBindColor:
        object.formulas[D2aCommon::kFormulaA + binding.channel] = start;
        break;
      case kBindRotation:
        object.formulas[D2aCommon::kFormulaRotation] = start;
        break;
      case kBindUv:
      case kBindMaskUv:
        // Guards the cast below, as only a texture has these two setters.
        if (object.type == D2aCommon::kTypeTexture) {
          auto& texture = static_cast<D2aTexture&>(object);
          if (binding.kind == kBindUv) {
            texture.setUvFormula(start, binding.channel);
          } else {
            texture.setMaskUvFormula(start, binding.channel);
          }
        }
        break;
    }
  }
  parse.variables_ = nullptr;
}

}  // namespace

bool readD2aXml(const char* text, std::uint32_t size, D2aData& data, bool load) {
  // The context lives for this call only, which is why finishKeys copies the keys into the data's
  // own pools. The result is false just for a refused version; text that ends early, or has no
  // "D2A_Data", still gives true with what was read.
  D2aXmlContext context(load);
  Reader reader(text, size, data, context);
  return reader.read();
}

}  // namespace ovn
