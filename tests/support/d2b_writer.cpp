/*
 * Serialises a D2bLayout into the big-endian .d2b form and offers helpers that build its objects
 * and some ready layouts. writeD2b first writes the object records into a buffer of their own,
 * which moves their keys into three shared pools and leaves a count and a start index in each
 * record. Then it puts together the header, table sizes, pools, names, tags, variables and
 * records, in that order. The layout's version decides which optional fields are present, so a
 * field added under the wrong version shifts everything after it.
 */
#include "tests/support/d2b_writer.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "tests/support/byte_writer.h"
#include "tests/support/d2a_formula_writer.h"

namespace ovn::test {
namespace {

// The object records are written first, so that the pools they fill are
// known when the file is put together.
class Pools {
public:
  explicit Pools(std::int32_t version) : version_(version), records_(true) {}

  void floatChannel(const D2bChannel& channel) { write(channel, floats_); }
  void intChannel(const D2bChannel& channel) { write(channel, ints_); }
  // A text channel is its key count and the index of its first key in the text pool: two keys
  // added to a pool of three are stored as 2, 3. No keys gives 0, -1.
  void textChannel(const std::vector<D2bTextKey>& keys) {
    records_.i32(static_cast<std::int32_t>(keys.size())).i32(keys.empty() ? -1 : static_cast<std::int32_t>(texts_.size()));
    texts_.insert(texts_.end(), keys.begin(), keys.end());
  }
  void object(const D2bObject& o);

  std::int32_t version_;
  ByteWriter records_;
  std::vector<D2bKey> floats_;
  std::vector<D2bKey> ints_;
  std::vector<D2bTextKey> texts_;

private:
  void write(const D2bChannel& channel, std::vector<D2bKey>& pool) {
    const bool empty = channel.keys.empty();
    // Taken before the insert, since afterwards the pool's size would point past this channel's
    // own keys.
    const auto first = static_cast<std::int32_t>(pool.size());
    pool.insert(pool.end(), channel.keys.begin(), channel.keys.end());
    // A keyListSize or keyList set by hand is written in place of the computed number, while the
    // keys still enter the pool as they are.
    records_.i32(channel.keyListSize != D2bChannel::kAuto ? channel.keyListSize
                                                          : static_cast<std::int32_t>(channel.keys.size()));
    records_.i32(channel.keyList != D2bChannel::kAuto ? channel.keyList : (empty ? -1 : first));
  }
  void narrow(const std::string& s) { records_.i32(static_cast<std::int32_t>(s.size())).text(s); }
};

// Writes one record, the common part first and then the part of its kind. Each group of channels
// is led by a 32-bit word, posName for the position and 0 for the rest.
void Pools::object(const D2bObject& o) {
  ByteWriter& w = records_;
  w.u16(o.type).u16(o.uniqueId);
  // These types have no common part: their record is just the 4 bytes of type and id.
  if (o.type == 6 || o.type > 8) return;
  w.u32(o.nameId).u16(0);
  if (version_ >= 1437) w.u16(o.clipId);
  w.u32(o.flags).f32(o.dispStart).f32(o.dispEnd);
  if (version_ >= 1609) w.u8(o.absoluteDepth);
  w.u32(o.posName);
  for (const D2bChannel& c : o.pos) floatChannel(c);
  w.u32(0);
  for (const D2bChannel& c : o.color) floatChannel(c);
  w.u32(0);
  floatChannel(o.rotation);
  w.u32(0);
  intChannel(o.blend);
  w.f32(o.anchor[0]).f32(o.anchor[1]).u16(static_cast<std::uint16_t>(o.sdwType));
  w.u32(0);
  for (const D2bChannel& c : o.sdwColor) floatChannel(c);
  w.u32(0);
  floatChannel(o.sdwOffset);
  for (std::int32_t f : o.formulas) w.i32(f);
  if (version_ >= 1610) w.f32(o.anchorScale[0]).f32(o.anchorScale[1]);
  switch (o.type) {
    case 0:
      narrow(o.texName);
      narrow(o.maskName);
      w.u32(0);
      for (const D2bChannel& c : o.uv) floatChannel(c);
      w.u32(0);
      for (const D2bChannel& c : o.maskUv) floatChannel(c);
      for (std::int32_t f : o.uvFormulas) w.i32(f);
      if (version_ >= 1608) {
        w.u8(o.slice);
        // The borders and the slice texture's size follow only when slice is exactly 1; for other
        // values the record ends with the slice byte.
        if (o.slice == 1) {
          for (float b : o.borders) w.f32(b);
          w.u32(o.sliceTexture[0]).u32(o.sliceTexture[1]);
        }
      }
      break;
    case 1:
    case 7:
      // Font, alignments, window, line space, the text, flow off.
      w.u16(o.font).u8(o.align).u8(o.alignV).f32(o.window[0]).f32(o.window[1]).f32(o.lineSpace);
      w.u32(0);
      textChannel(o.text);
      w.u8(0).u8(0).u32(0);
      // Eight channels without keys, so they take room in the record but add nothing to the float
      // pool.
      for (int g = 0; g < 8; ++g) {
        w.u32(0);
        floatChannel({});
      }
      if (version_ >= 1608) w.f32(0.0f);
      if (version_ >= 1612) {
        w.u8(0);
        w.u32(0);
        intChannel({});
        w.u32(0);
        floatChannel({});
        w.u32(0);
        floatChannel({});
        w.u8(0);
        w.u32(0);
        intChannel({});
        w.u8(0);
      }
      break;
    case 3:
      w.i32(o.windowType).f32(1.0f).f32(1.0f).f32(0.0f).f32(0.0f);
      break;
    case 5:
      // The children are written in every version, ahead of the reference fields, which start at
      // 1508.
      w.i32(static_cast<std::int32_t>(o.children.size()));
      for (std::uint16_t child : o.children) w.u16(child);
      if (version_ >= 1508) {
        w.i32(o.refType);
        // A group, with refType 0, stops here: neither the file nor the command is stored, not
        // even as an empty string.
        if (o.refType != 0) {
          narrow(o.file);
          if (version_ >= 1510) {
            narrow(o.command);
            w.i32(o.refFlag);
          }
        }
      }
      if (version_ >= 1608) {
        w.u8(o.anchorEnable);
        if (o.anchorEnable == 1) w.i32(o.anchorType);
      }
      break;
    // Types 2, 4 and 8 consist of the common part alone.
    default:
      break;
  }
}

// A name buffer: each name ended by a 0 byte, the next at an even offset.
void names(ByteWriter& w, const std::vector<std::string>& list) {
  // Collected apart because the byte size goes in front. "in" and "loop" take 3 and 5 bytes, each
  // padded to an even offset, so the size written is 10.
  ByteWriter buffer(true);
  for (const std::string& name : list) {
    buffer.text(name, true);
    buffer.align(2);
  }
  w.u32(static_cast<std::uint32_t>(buffer.size())).raw(buffer.bytes().data(), buffer.size());
}

}  // namespace

// A constant channel: a single key at frame 0 with curve 0.
D2bChannel d2bValue(float value) {
  D2bChannel channel;
  channel.keys.push_back({0, value, 0});
  return channel;
}

D2bObject d2bTexture(std::uint16_t uniqueId, const std::string& name, const std::string& texName, float x, float y,
                     float w, float h) {
  D2bObject o;
  o.type = 0;
  // The object keeps only the CRC-32 of its name; the name's text is not stored in the file.
  o.nameId = crc32String(name.c_str());
  o.uniqueId = uniqueId;
  o.texName = texName;
  const float box[5] = {x, y, w, h, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
  const float color[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(color[c]);
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int c = 0; c < 4; ++c) o.uv[c] = d2bValue(uv[c]);
  return o;
}

// Makes an object of any type with a constant box at depth 0 and opaque white, shown until length.
// Unlike d2bTexture it sets the display end but no picture.
D2bObject d2bKeyed(std::uint16_t type, std::uint16_t uniqueId, const std::string& name, float x, float y, float w,
                   float h, float length) {
  D2bObject o;
  o.type = type;
  o.uniqueId = uniqueId;
  o.nameId = crc32String(name.c_str());
  const float box[5] = {x, y, w, h, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  o.dispEnd = length;
  // Gives a message one empty text key, so its text channel has an entry that a caller can
  // replace.
  if (type == 1) o.text = {{0, u"", 0}};
  if (type == 0) {
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c) o.uv[c] = d2bValue(uv[c]);
  }
  return o;
}

D2bObject d2bReference(std::uint16_t uniqueId, const std::string& name, const std::string& file,
                       const std::string& command, std::int32_t flag) {
  D2bObject o;
  o.type = 5;
  o.nameId = crc32String(name.c_str());
  o.uniqueId = uniqueId;
  // Any refType but 0 makes the record carry the file, and from version 1510 the command and flag
  // too.
  o.refType = 1;
  o.file = file;
  o.command = command;
  o.refFlag = flag;
  return o;
}

// Tells whether a frame's width and height stay within -1 to 1 on every key. One key of 40 is
// enough to say no, and a frame without size keys counts as yes.
bool isD2bAnchorFrame(const D2bObject& object) {
  if (object.type != 2) return false;
  for (const D2bChannel* size : {&object.pos[2], &object.pos[3]}) {
    for (const D2bKey& key : size->keys) {
      if (std::fabs(key.value) > 1.0f) return false;
    }
  }
  return true;
}

std::vector<std::uint8_t> writeD2b(const D2bLayout& written) {
  // A copy, because object types may change below and the caller's layout is const.
  D2bLayout layout = written;
  // Counts given by hand name the objects' types as they stand.
  for (D2bObject& object : layout.objects) {
    // Done before the records and the counts are made, so that both see type 8.
    if (layout.counts.empty() && isD2bAnchorFrame(object)) object.type = 8;
  }
  Pools pools(layout.version);
  for (const D2bObject& object : layout.objects) pools.object(object);
  ByteWriter variables(true);
  {
    // The variables' channels go to the float pool after the objects'.
    Pools tail(layout.version);
    // Starting from the objects' keys makes the indices run on: after 12 object keys the first
    // variable's keys begin at 12. The enlarged pool is then copied back, while the variable
    // records stay apart because the file places them ahead of the object records.
    tail.floats_ = pools.floats_;
    for (const D2bVariable& v : layout.variables) {
      tail.records_.u32(v.nameId);
      tail.floatChannel(v.channel);
    }
    pools.floats_ = tail.floats_;
    variables = tail.records_;
  }

  std::vector<std::int32_t> counts = layout.counts;
  if (counts.empty()) {
    counts.assign(8, 0);
    // The header's order of the type codes 0 to 8 (6: none).
    constexpr int kSlot[9] = {0, 1, 2, 5, 3, 4, 0, 6, 7};
    // Type 6 and types above 8 fall into the first slot, so the counts add up to the number of
    // objects. The nine objects of d2bFeatureLayout, one of each type, give 2, 1, 1, 1, 1, 1, 1,
    // 1.
    for (const D2bObject& o : layout.objects) ++counts[o.type <= 8 ? kSlot[o.type] : 0];
  }
  ByteWriter w(true);
  w.i32(layout.version);
  for (std::int32_t count : counts) w.i32(count);
  if (layout.version >= 1400) w.f32(layout.loopStart).f32(layout.loopEnd);
  // Table sizes: byte code, three key pools, user floats, six variable
  // lists (left to the objects), formulas, sections, point and sound tags.
  w.u32(static_cast<std::uint32_t>(layout.byteCode.size()))
      .u32(static_cast<std::uint32_t>(pools.ints_.size()))
      .u32(static_cast<std::uint32_t>(pools.floats_.size()))
      .u32(static_cast<std::uint32_t>(pools.texts_.size()))
      .u32(static_cast<std::uint32_t>(layout.variables.size()));
  for (int i = 0; i < 6; ++i) w.u32(0);
  w.u32(0)
      .u32(static_cast<std::uint32_t>(layout.sections.size()))
      .u32(static_cast<std::uint32_t>(layout.pointTags.size()))
      .u32(static_cast<std::uint32_t>(layout.soundTags.size()));
  // From here the tables follow in the order the sizes were given. The byte code's size is in
  // bytes, the pools' sizes are in keys.
  w.raw(layout.byteCode.data(), layout.byteCode.size());
  const std::vector<std::uint8_t> ints = writeD2bKeyPool(pools.ints_, true);
  const std::vector<std::uint8_t> floats = writeD2bKeyPool(pools.floats_, false);
  w.raw(ints.data(), ints.size()).raw(floats.data(), floats.size());
  for (const D2bTextKey& key : pools.texts_) {
    // The length counts 16-bit units, not bytes: "plain" is stored as 5 and takes 10 bytes.
    w.i32(key.frame).i32(static_cast<std::int32_t>(key.value.size()));
    for (char16_t unit : key.value) w.u16(unit);
    w.i32(key.curve);
  }
  // The formula block's character size; no formula records.
  w.u32(0);
  std::vector<std::string> list;
  for (const D2bSection& s : layout.sections) list.push_back(s.name);
  names(w, list);
  // Frame ranges are matched to the names by position alone, so both loops walk the same list in
  // the same order.
  for (const D2bSection& s : layout.sections) w.u32(s.start).u32(s.end);
  // Both tag lists have the same shape, names and then frames; an empty list still writes its name
  // buffer size of 0.
  for (const std::vector<D2bTag>* tags : {&layout.pointTags, &layout.soundTags}) {
    list.clear();
    for (const D2bTag& t : *tags) list.push_back(t.name);
    names(w, list);
    for (const D2bTag& t : *tags) w.u32(t.frame);
  }
  w.raw(variables.bytes().data(), variables.size());
  w.raw(pools.records_.bytes().data(), pools.records_.size());
  return w.bytes();
}

// One object of each type from 0 to 8, with many of the optional fields filled, so one layout
// takes the writer through every branch on type.
D2bLayout d2bFeatureLayout() {
  D2bLayout layout;
  // Formula 0 at offset 0: this * 2; formula 1: the user variable + 1.
  StoredFormulaWriter formulas;
  formulas.variable(0xFFFFFFFFu).value(2.0f).op(4).end();
  // Read before the second formula is appended, so it is that formula's byte offset: 5 for the
  // variable, 5 for the value, 1 for the operator and 1 for the end make 12.
  const auto second = static_cast<std::int32_t>(formulas.bytes().size());
  formulas.variable(1).value(1.0f).op(2).end();
  layout.byteCode = formulas.bytes();
  layout.sections = {{"in", 0, 10}, {"loop", 10, 60}};
  layout.pointTags = {{"mark", 5}};
  // The frames are deliberately left unsorted here as 60, 0, 30; the writer keeps the list's
  // order.
  layout.soundTags = {{"se_hit_01", 60}, {"se_b", 0}, {"se_c", 30}};
  layout.variables.push_back({crc32String("speed"), d2bValue(3.0f)});

  D2bObject texture = d2bTexture(1, "picture", "ui/pic_jp.dds", 10.0f, 20.0f, 100.0f, 50.0f);
  texture.flags = 0x8 | 0x10;
  texture.maskName = "mask";
  texture.clipId = 9;
  texture.sdwType = 2;
  texture.sdwOffset = d2bValue(3.0f);
  // Formula fields hold byte offsets into byteCode, not formula numbers, so 0 is the first formula
  // and second the other one.
  texture.uvFormulas[2] = 0;
  texture.uvFormulas[4] = second;
  texture.formulas[0] = second;
  texture.slice = 1;
  texture.borders[0] = texture.borders[1] = texture.borders[2] = texture.borders[3] = 4.0f;
  texture.sliceTexture[0] = texture.sliceTexture[1] = 32;
  texture.blend = d2bValue(1.0f);
  // Blend is an integer channel: its float values 1 and 2 are converted when the pool is written.
  texture.blend.keys.push_back({30, 2.0f, 3});
  D2bObject message;
  message.type = 1;
  message.uniqueId = 2;
  message.nameId = crc32String("text");
  message.text.push_back({0, std::u16string{u'\xFFFF', u'\x0001', u'\x0234', u'\x0056'}, 0});
  message.text.push_back({10, u"plain", 3});
  D2bObject frame;
  frame.type = 2;
  frame.uniqueId = 3;
  frame.pos[2] = d2bValue(40.0f);
  frame.pos[3] = d2bValue(20.0f);
  frame.absoluteDepth = 1;
  frame.anchorScale[0] = 0.5f;
  D2bObject window;
  window.type = 3;
  window.uniqueId = 4;
  window.windowType = 7;
  D2bObject line;
  line.type = 4;
  line.uniqueId = 5;
  D2bObject reference = d2bReference(6, "holder", "child_layout", "loop", 1);
  // 3 is the frame above; no object in this layout has the id 77.
  reference.children = {3, 77};
  reference.anchorEnable = 1;
  reference.anchorType = 6;
  D2bObject tag;
  tag.type = 7;
  tag.uniqueId = 7;
  tag.text.push_back({0, std::u16string{u'\xFFFF', u'\x0002'}, 0});
  D2bObject variable;
  variable.type = 6;
  variable.uniqueId = 8;
  D2bObject collision;
  collision.type = 8;
  collision.uniqueId = 9;
  layout.objects = {texture, message, frame, window, line, reference, tag, variable, collision};
  return layout;
}

std::vector<std::uint8_t> writeD2bLayout(const std::vector<D2bSection>& sections) {
  D2bLayout layout;
  // 1400 is the lowest version whose header holds the loop start and end.
  layout.version = 1400;
  layout.sections = sections;
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeD2bTimeline(const std::vector<D2bSection>& sections) {
  D2bLayout layout;
  layout.sections = sections;
  std::uint32_t last = 0;
  // Takes the greatest end, not that of the last section: 0-30 followed by 10-20 gives 30, and the
  // frame shows until 40.
  for (const D2bSection& section : sections) last = section.end > last ? section.end : last;
  D2bObject frame;
  frame.type = 2;
  frame.uniqueId = 1;
  frame.dispEnd = static_cast<float>(last + 10);
  layout.objects.push_back(frame);
  return writeD2b(layout);
}

std::vector<std::uint8_t> writeD2bLayoutReferring(const std::vector<std::string>& files,
                                                  const std::vector<D2bSection>& sections) {
  D2bLayout layout;
  layout.sections = sections;
  std::uint16_t id = 1;
  for (const std::string& file : files) {
    // Each file name doubles as the object's name, and ids follow the list from 1.
    layout.objects.push_back(d2bReference(id++, file, file));
    layout.objects.back().dispEnd = 1.0f;
  }
  return writeD2b(layout);
}

// Each key takes 12 bytes in either form: frame, value, curve. Integer values drop their fraction,
// so 2.9 is stored as 2.
std::vector<std::uint8_t> writeD2bKeyPool(const std::vector<D2bKey>& keys, bool intValues) {
  ByteWriter w(true);
  for (const D2bKey& key : keys) {
    w.i32(key.frame);
    if (intValues) {
      w.i32(static_cast<std::int32_t>(key.value));
    } else {
      w.f32(key.value);
    }
    w.i32(key.curve);
  }
  return w.bytes();
}

}  // namespace ovn::test
