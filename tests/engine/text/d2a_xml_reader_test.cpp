// The layout text form: the version and what it switches, objects and their
// channels, parents only under references, display frames, formulas bound
// by name, string keys with text ids, and texts that break the form's rules.
#include "engine/text/d2a_xml_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_reference.h"
#include "engine/text/d2a_texture.h"
#include "tests/support/d2a_xml_writer.h"

namespace ovn {
namespace {

using test::D2aXmlCommon;
using test::d2aXmlBlock;
using test::d2aXmlChannel;
using test::d2aXmlCommon;
using test::d2aXmlDocument;
using test::d2aXmlObject;

// The length is passed beside the text, which lets the last test call the reader directly with
// shorter and shorter parts of one text.
bool read(const std::string& text, D2aData& data) {
  return readD2aXml(text.data(), static_cast<std::uint32_t>(text.size()), data, false);
}

// The version decides which elements the common part is written with, so it has to match the
// version text of the document around it.
std::string frameObject(std::int32_t version, std::int32_t id, const D2aXmlCommon& common) {
  return d2aXmlObject("Frame", id, d2aXmlCommon(version, false, common));
}

TEST(D2aXml, VersionTextsThatFailTheRead) {
  // The object is well formed for 1612, so only the version text can make these reads fail: none
  // at all, 2.0.00, a last part of one digit, and a number below 1.
  for (const char* version : {"", "2.0.00", "1.6.1", "0.9.99"}) {
    D2aData data;
    EXPECT_FALSE(read(d2aXmlDocument(version, {0, 0, 1}, frameObject(1612, 1, {})), data)) << version;
  }
  D2aData data;
  EXPECT_TRUE(read("", data));
  // An empty text is no failure. The one object is the root at index 0, so in the tests below
  // counts are one higher than the objects read, and objects[1] is the first of them.
  EXPECT_EQ(data.objects.count(), 1u);
}

TEST(D2aXml, TheVersionDecidesWhereTheCommonPartEnds) {
  // In 1219 "shadow" is not read and the common part ends at "rot_formula":
  // a "shadow" after it belongs to no part.
  D2aXmlCommon common;
  common.shadowType = 3;
  for (const auto& [version, text, shadow] : {std::tuple{1219, "1.2.19", 0}, std::tuple{1612, "1.6.12", 3}}) {
    D2aData data;
    std::string content = d2aXmlCommon(version, false, common);
    // The element is added by hand behind the common part, where a 1219 read no longer looks for
    // it, so sdwType stays 0. At 1612 the same value arrives through the common part as 3.
    if (version == 1219) content += "<shadow sdwType=\"3\"/>";
    ASSERT_TRUE(read(d2aXmlDocument(text, {0, 0, 1}, d2aXmlObject("Frame", 1, content)), data)) << text;
    ASSERT_EQ(data.objects.count(), 2u) << text;
    EXPECT_EQ(data.objects[1]->sdwType, shadow) << text;
  }
}

TEST(D2aXml, ObjectsTakeTheirChannelsFlagsAndParents) {
  const std::int32_t v = 1612;
  D2aXmlCommon child;
  child.name = "m_lw_list_text_00";
  child.parentId = 2;
  child.flag = 0x800000;
  child.extra = d2aXmlBlock("sdw_offset", "", d2aXmlChannel("val", {{0, "2"}}));
  D2aXmlCommon orphan;
  orphan.parentId = 4;
  D2aXmlCommon plain;
  std::string body = d2aXmlObject("Reference", 2, d2aXmlCommon(v, true, {}));
  body += d2aXmlObject("Frame", 4, d2aXmlCommon(v, false, {}));
  body += frameObject(v, 3, child);
  body += frameObject(v, 5, orphan);  // its parent is a frame: dropped
  body += frameObject(v, 6, plain);   // no parent_id: no pair
  // Display range from the keys whose value is 0.
  plain.extra = "<disp_frame><val count=\"3\"><key frame=\"0\" value=\"1\"/><key frame=\"30\" value=\"0\"/>"
                "<key frame=\"50\" value=\"0\"/></val></disp_frame>";
  body += frameObject(v, 7, plain);
  plain.extra = "<disp_frame><val count=\"1\"><key frame=\"0\" value=\"1\"/></val></disp_frame>";
  body += frameObject(v, 8, plain);
  D2aData data;
  // The numbers are the places reserved for each kind: the third is for frames, here ids 3 to 8,
  // and the fifth for references. With the root that makes the 8 objects expected below.
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 6, 0, 1}, body), data));
  ASSERT_EQ(data.objects.count(), 8u);
  D2aCommon* reference = data.findObjectById(2);
  D2aCommon* three = data.findObjectById(3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->parent, reference);
  EXPECT_EQ(three->nameId, crc32String("m_lw_list_text_00"));
  // The text gives 0x800000; the bit 0x2 is set besides what the text holds.
  EXPECT_EQ(three->flags, 0x800002u);
  EXPECT_EQ(three->absoluteDepth, 1);
  EXPECT_EQ(three->varSdwOfs.channels[0].count(), 1);
  // Of the six frames only id 3 names the reference as its parent, so it is the only child.
  ASSERT_EQ(static_cast<D2aReference*>(reference)->children.count(), 1u);
  EXPECT_EQ(data.findObjectById(5)->parent, nullptr);
  EXPECT_EQ(data.findObjectById(6)->parent, nullptr);
  // Object 7 has zero keys at 30 and 50, and the later one sets the end: 50. Object 8 has no zero
  // key, and its end is 200.
  EXPECT_EQ(data.findObjectById(7)->dispStart, 0.0f);
  EXPECT_EQ(data.findObjectById(7)->dispEnd, 50.0f);
  EXPECT_EQ(data.findObjectById(8)->dispEnd, 200.0f);
  // The pos block's keys, in order, from the data's one float pool.
  D2aXmlCommon keyed;
  // The pos block holds its channels in the order x, y, w, h, pri, and the ones without keys are
  // written too.
  keyed.extra = d2aXmlBlock("pos", "cursor",
                            d2aXmlChannel("x", {{0, "10"}, {30, "20"}}) + d2aXmlChannel("y", {}) +
                                d2aXmlChannel("w", {}) + d2aXmlChannel("h", {}) + d2aXmlChannel("pri", {}));
  D2aData second;
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 1}, frameObject(v, 1, keyed)), second));
  const D2aKeyList<float>& x = second.objects[1]->varPos.channels[0];
  ASSERT_EQ(x.count(), 2);
  EXPECT_EQ(x.keyAt(0)->frame, 0);
  EXPECT_EQ(x.keyAt(0)->value, 10.0f);
  EXPECT_EQ(x.keyAt(1)->frame, 30);
  EXPECT_EQ(x.keyAt(1)->value, 20.0f);
  // The list only borrows its keys from the pool inside the data, so it must not be used after the
  // data is gone.
  EXPECT_FALSE(x.ownsKeys());
  EXPECT_EQ(second.objects[1]->varPos.nameId, crc32String("cursor"));
}

TEST(D2aXml, FormulasBindByNameAndCompileIntoTheBlock) {
  const std::int32_t v = 1612;
  D2aXmlCommon bound;
  // "none" is the name of no formula in the document, so the y slot must stay null while x is
  // bound.
  bound.extra = "<pos_formula x=\"f\" y=\"none\"/>";
  const std::string uv = d2aXmlBlock("uv", "", d2aXmlChannel("u0", {{0, "0.25"}}) + d2aXmlChannel("v0", {{0, "0"}}) +
                                                   d2aXmlChannel("u1", {{0, "1"}}) + d2aXmlChannel("v1", {{0, "1"}}));
  // The order of the body is what is tested: formulas are looked up when the object is read, so
  // the same frame binds nothing here and binds x after the block.
  std::string body = frameObject(v, 1, bound);  // before "use_formula": binds nothing
  body += "<use_formula><formula name=\"f\" text=\"1+1\"/><formula name=\"t\" text=\"this*2\"/></use_formula>";
  body += frameObject(v, 2, bound);
  // The texture names "t" for u0 and v1, channels 0 and 3, and leaves the two between them
  // unbound.
  body += d2aXmlObject("Texture", 3, d2aXmlCommon(v, false, {}) + uv + "<uv_formula u0=\"t\" v1=\"t\"/>");
  D2aData data;
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {1, 0, 2}, body), data));
  EXPECT_EQ(data.findObjectById(1)->formulas[D2aCommon::kFormulaX], nullptr);
  const std::uint8_t* x = data.findObjectById(2)->formulas[D2aCommon::kFormulaX];
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(data.findObjectById(2)->formulas[D2aCommon::kFormulaY], nullptr);
  // "1+1" does not use its input, so the 0.0 passed in has no effect on the result 2.
  EXPECT_EQ(data.evaluateFormula(x, 0.0f), 2.0f);
  auto* texture = static_cast<D2aTexture*>(data.findObjectById(3));
  // Two bindings of one text hold two copies.
  ASSERT_NE(texture->uvFormulas_[0], nullptr);
  EXPECT_NE(texture->uvFormulas_[0], texture->uvFormulas_[3]);
  // getUv needs current values, so the keys are evaluated first. Then u0 gives 0.25*2 = 0.5 and v1
  // gives 1*2 = 2.
  data.variables.evaluateAll(0.0f);
  float out[4];
  float mask[4];
  texture->getUv(out, mask);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[3], 2.0f);
  // A position formula does not move the object.
  D2aObjectState state;
  // The x formula of this object is bound and yields 2, yet the state still has x at 0.
  data.findObjectById(2)->getCurrentState(state);
  EXPECT_EQ(state.transform.x, 0.0f);
}

TEST(D2aXml, MessagesAndStringKeysWithTextIds) {
  // The first key carries both the text "abc" and the text id 5; the second has a text only and
  // must read as "x" in every version.
  const std::string strings = d2aXmlBlock("string", "", d2aXmlChannel("val", {{0, "abc", 0, 5}, {10, "x"}}));
  const std::string option = "<option font=\"0\" align=\"2\" wnd_x=\"300\"/>";
  struct Case {
    const char* version;
    std::u16string first;
  };
  // With a text id the key holds a code that begins with 0xFFFF in place of its text. At 1.4.05
  // the id follows as one unit, 0x0005; at 1.6.12 it is the low byte of the last of three units.
  // At 1.3.99 the id is not used and "abc" stays.
  const Case cases[] = {
      {"1.6.12", {0xFFFF, 0xF000, 0xF000, 0xFF05}},
      {"1.4.05", {0xFFFF, 0x0005}},
      {"1.3.99", u"abc"},
  };
  for (const Case& c : cases) {
    // The digits are picked by position, so the text must have the form d.d.dd: "1.6.12" gives
    // 1000 + 600 + 10 + 2 = 1612.
    const std::int32_t v = (c.version[0] - '0') * 1000 + (c.version[2] - '0') * 100 + (c.version[4] - '0') * 10 +
                           (c.version[5] - '0');
    const std::string body =
        d2aXmlObject("Message", 1, d2aXmlCommon(v, false, {}) + "<msg_param>" + option + strings + "</msg_param>") +
        d2aXmlObject("Message", 2, d2aXmlCommon(v, false, {}) + "<msg_param>" + strings + "</msg_param>");
    D2aData data;
    ASSERT_TRUE(read(d2aXmlDocument(c.version, {0, 2}, body), data)) << c.version;
    auto* message = static_cast<D2aMessage*>(data.findObjectById(1));
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->varString.channels[0].count(), 2) << c.version;
    EXPECT_EQ(std::u16string(message->varString.channels[0].keyAt(0)->value.c_str()), c.first) << c.version;
    EXPECT_EQ(std::u16string(message->varString.channels[0].keyAt(1)->value.c_str()), u"x");
    // The font is stored one higher than written, so 0 in the text becomes 1. The second message
    // has no option element and keeps 0, which tells the two apart.
    EXPECT_EQ(message->font, 1);
    EXPECT_EQ(message->align, 2);
    EXPECT_EQ(message->wnd_x, 300.0f);
    // wnd_y is not in the option element, so it reads as -1, while wnd_x takes the 300 given.
    EXPECT_EQ(message->wnd_y, -1.0f);
    EXPECT_EQ(static_cast<D2aMessage*>(data.findObjectById(2))->font, 0);
  }
}

TEST(D2aXml, TexturesWindowsAndSkippedObjects) {
  const std::string texParam = "<tex_param flag=\"1\" blendType=\"3\" clamp=\"1\"><file fpath=\"ui/\" fname=\"\"/></tex_param>";
  // 1215 is the first version in which blendType on tex_param makes no key: at 1214 the channel
  // gets one key with the value 3, one version later it stays empty.
  for (const auto& [version, text, keys] : {std::tuple{1214, "1.2.14", 1}, std::tuple{1215, "1.2.15", 0}}) {
    const std::string body = d2aXmlObject("Texture", 1, d2aXmlCommon(version, false, {}) + texParam) +
                             d2aXmlObject("Window", 2, d2aXmlCommon(version, false, {}) +
                                                           "<wnd_param><option type=\"5\" rate_w=\"0.5\" ofs_x=\"3\"/>"
                                                           "</wnd_param>");
    D2aData data;
    ASSERT_TRUE(read(d2aXmlDocument(text, {1, 0, 0, 0, 0, 1}, body), data));
    auto* texture = static_cast<D2aTexture*>(data.findObjectById(1));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->flags & 0x410u, 0x410u);
    EXPECT_TRUE(texture->texName.empty());
    // The file name is empty, yet the picture slot has moved from 0 to 1, so the name is still
    // passed on to the texture.
    EXPECT_EQ(texture->textureIndex_, 1);
    ASSERT_EQ(texture->varBlendType.channels[0].count(), keys) << text;
    if (keys) {
      EXPECT_EQ(texture->varBlendType.channels[0].keyAt(0)->value, 3);
    }
    auto* window = static_cast<D2aWindow*>(data.findObjectById(2));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowType_, 5);
    EXPECT_EQ(window->windowRate_[0], 0.5f);
    // The element gives only the width rate; the other rate is 1 when it is not given.
    EXPECT_EQ(window->windowRate_[1], 1.0f);
    EXPECT_EQ(window->windowOffset_[0], 3.0f);
  }
  // From 1611 a second attribute "true" skips the object; objects past the
  // counts are skipped with their content.
  D2aXmlCommon common;
  common.name = "kept";
  // One frame place is reserved. Object 1 is marked "true" and does not use it up, so object 2
  // gets it; object 3 finds no place left, and no place was asked for lines at all.
  const std::string body = d2aXmlObject("Frame", 1, d2aXmlCommon(1612, false, common), "true") +
                           d2aXmlObject("Frame", 2, d2aXmlCommon(1612, false, common), "false") +
                           d2aXmlObject("Frame", 3, d2aXmlCommon(1612, false, common)) +
                           d2aXmlObject("Line", 4, d2aXmlCommon(1612, false, common));
  D2aData data;
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 1}, body), data));
  ASSERT_EQ(data.objects.count(), 2u);
  EXPECT_EQ(data.objects[1]->uniqueId, 2);
  // All four objects carry the same common part. One key here shows that the content of the
  // skipped ones was not added to the kept one.
  EXPECT_EQ(data.objects[1]->varPos.channels[0].count(), 1);
}

TEST(D2aXml, TextsThatBreakTheFormsRulesStayInsideTheData) {
  // A channel holds the keys read, whatever its count says; keys outside
  // a channel element are not taken.
  const std::string lying = "<pos name=\"\"><x count=\"5\"><key frame=\"0\" value=\"1\"/><key frame=\"2\" value=\"2\"/>"
                            "</x><key frame=\"9\" value=\"9\"/><y count=\"0\"/></pos>";
  D2aXmlCommon common;
  common.extra = lying;
  D2aData data;
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 1}, frameObject(1612, 1, common)), data));
  EXPECT_EQ(data.objects[1]->varPos.channels[0].count(), 2);
  EXPECT_EQ(data.objects[1]->varPos.channels[1].count(), 0);
  // More than 512 parent pairs: the 513th is dropped.
  std::string body = d2aXmlObject("Reference", 1, d2aXmlCommon(1612, true, {}));
  D2aXmlCommon child;
  child.parentId = 1;
  // Ids 2 to 514 make 513 children for one reference. The last of them is still created as an
  // object, but it has no parent.
  for (int id = 2; id <= 514; ++id) body += frameObject(1612, id, child);
  D2aData many;
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 513, 0, 1}, body), many));
  EXPECT_EQ(static_cast<D2aReference*>(many.findObjectById(1))->children.count(), 512u);
  EXPECT_EQ(many.findObjectById(514)->parent, nullptr);
  // A second "obj_size" does not size the objects again.
  D2aData resized;
  // The second element would have to make room for frame 2. The count of 2, root included, shows
  // that it did not, and the two keys of frame 1 show that objects already read were kept.
  ASSERT_TRUE(read(d2aXmlDocument("1.6.12", {0, 0, 1}, frameObject(1612, 1, common) + "<obj_size frame=\"2\"/>" +
                                                         frameObject(1612, 2, {})),
                   resized));
  ASSERT_EQ(resized.objects.count(), 2u);
  EXPECT_EQ(resized.objects[1]->varPos.channels[0].count(), 2);
  // Text cut anywhere inside an object ends the read.
  const std::string whole = d2aXmlDocument("1.6.12", {1, 1, 1},
                                           d2aXmlObject("Texture", 1, d2aXmlCommon(1612, false, {}) + "<tex_param>") +
                                               frameObject(1612, 2, {}));
  // The cuts fall at 0, 7, 14 and so on, inside tags, names and values alike. The result is not
  // compared, because it differs with the cut: a length of 0 reads as true, as the empty text
  // does. What counts is that each read returns and its data can be destroyed.
  for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
    D2aData partial;
    readD2aXml(whole.data(), static_cast<std::uint32_t>(cut), partial, false);
  }
}

}  // namespace
}  // namespace ovn
