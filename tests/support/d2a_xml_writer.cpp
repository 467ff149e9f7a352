/*
 * Builds the XML form by joining strings from the inside out: keys go into channels, channels into
 * blocks, blocks and the common part into objects, and objects into the document. Text is inserted
 * as given, so names and values have to fit into an XML attribute already. d2aXmlLargeLayout runs
 * this whole chain and counts its objects as it goes, since the counts stand before the body in
 * the finished text.
 */
#include "tests/support/d2a_xml_writer.h"

namespace ovn::test {
namespace {

std::string d2aXmlWriterNumber(float v) {
  // std::to_string gives six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5". For 100
  // the zeros are cut back to "100.", where the loop stops at the point; only then is the point
  // dropped, which keeps the zeros of the whole number.
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string oneKey(float v) {
  return "<key frame=\"0\" value=\"" + d2aXmlWriterNumber(v) + "\" id=\"-1\" curve=\"0\"/>";
}

}  // namespace

std::string d2aXmlChannel(const std::string& name, const std::vector<D2aXmlKey>& keys) {
  // The count comes from the list itself, so it agrees with the keys that follow; an empty list
  // gives count 0 and no key elements.
  std::string s = "<" + name + " count=\"" + std::to_string(keys.size()) + "\">";
  for (const D2aXmlKey& k : keys) {
    s += "<key frame=\"" + std::to_string(k.frame) + "\" value=\"" + k.value + "\" id=\"" + std::to_string(k.id) +
         "\" curve=\"" + std::to_string(k.curve) + "\"/>";
  }
  return s + "</" + name + ">";
}

std::string d2aXmlBlock(const std::string& element, const std::string& varName, const std::string& channels) {
  return "<" + element + " name=\"" + varName + "\" exportFlag=\"0\">" + channels + "</" + element + ">";
}

// version is the number form, 1612 for the text "1.6.12" that d2aXmlDocument takes; the caller
// keeps the two in step.
std::string d2aXmlCommon(std::int32_t version, bool reference, const D2aXmlCommon& c) {
  std::string s = "<data name=\"" + c.name + "\" parent_id=\"" + std::to_string(c.parentId) + "\" clipping_id=\"" +
                  std::to_string(c.clipId) + "\" flag=\"" + std::to_string(c.flag) + "\"/>";
  s += "<frame_count start=\"0\" end=\"60\"/>";
  static const char* kPos[5] = {"x", "y", "w", "h", "pri"};
  static const char* kColor[4] = {"a", "r", "g", "b"};
  std::string pos;
  for (int i = 0; i < 5; ++i) pos += "<" + std::string(kPos[i]) + " count=\"1\">" + oneKey(c.pos[i]) + "</" + kPos[i] + ">";
  s += "<pos name=\"\" exportFlag=\"0\">" + pos + "</pos>";
  std::string color;
  for (int i = 0; i < 4; ++i) {
    color += "<" + std::string(kColor[i]) + " count=\"1\">" + oneKey(c.color[i]) + "</" + kColor[i] + ">";
  }
  s += "<color name=\"\" exportFlag=\"0\">" + color + "</color>";
  s += c.extra;
  s += "<rotation flag=\"0\" anchor_x=\"0\" anchor_y=\"0\"/>";
  if (version <= 1219) return s + "<rot_formula rot=\"\"/>";
  s += "<rot_formula rot=\"\"/>";
  s += "<shadow sdwType=\"" + std::to_string(c.shadowType) + "\"/>";
  // The version tests add up: a reference at 1508 ends with refFile, one at 1612 passes both tests
  // and ends with refFile, then anchor.
  if (reference && version >= 1508) s += "<refFile type=\"0\" file=\"\" command=\"\" flag=\"0\"/>";
  if (reference && version >= 1608) s += "<anchor anchorEnable=\"0\" anchorType=\"0\"/>";
  return s;
}

std::string d2aXmlObject(const std::string& element, std::int32_t id, const std::string& content,
                         const std::string& second) {
  std::string s = "<" + element + " id=\"" + std::to_string(id) + "\"";
  // A non-empty second becomes the skip attribute; otherwise the attribute is left out altogether.
  if (!second.empty()) s += " skip=\"" + second + "\"";
  return s + ">" + content + "</" + element + ">\r\n";
}

std::string d2aXmlDocument(const std::string& version, const std::vector<std::int32_t>& counts,
                           const std::string& body) {
  static const char* kKinds[8] = {"texture", "message", "frame", "line", "reference", "window", "msg_tag", "collision"};
  std::string s = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<D2A_Data version=\"" + version + "\">\r\n<obj_size";
  for (std::size_t i = 0; i < 8; ++i) {
    // Kinds past the end of counts are written as 0, and entries after the eighth are ignored.
    s += " " + std::string(kKinds[i]) + "=\"" + std::to_string(i < counts.size() ? counts[i] : 0) + "\"";
  }
  return s + "/>\r\n" + body + "</D2A_Data>\r\n";
}

std::string d2aXmlLargeLayout(std::int32_t objects) {
  const std::int32_t version = 1612;
  std::string body = "<use_variable>" + d2aXmlBlock("float", "gauge", d2aXmlChannel("val", {{0, "3"}, {30, "9"}})) +
                     "</use_variable>\r\n";
  body += "<use_formula><formula name=\"f\" text=\"MAX(this*2,gauge)\"/></use_formula>\r\n";
  body += "<use_section><section name=\"in\" start=\"0\" end=\"30\"/><section name=\"loop\" start=\"30\" "
          "end=\"60\"/></use_section>\r\n";
  // Tallied in the order frame, texture, message, and put into the document's order in the last
  // call. Seven objects give three frames (i = 0, 3, 6), two textures and two messages, so the
  // document gets 2, 2, 3.
  std::int32_t counts[3] = {};
  for (std::int32_t i = 0; i < objects; ++i) {
    D2aXmlCommon common;
    common.name = "obj_" + std::to_string(i);
    // The remainders keep x below 640 and y below 480 however many objects are asked for.
    common.pos[0] = static_cast<float>(i % 640);
    common.pos[1] = static_cast<float>(i % 480);
    const std::string part = d2aXmlCommon(version, false, common);
    switch (i % 3) {
      case 0:
        ++counts[0];
        body += d2aXmlObject("Frame", i + 1, part);
        break;
      case 1:
        ++counts[1];
        // The u0 formula refers by name to "f", defined in use_formula above; renaming one means
        // renaming the other.
        body += d2aXmlObject(
            "Texture", i + 1,
            part + "<uv_formula u0=\"f\"/><tex_param flag=\"0\" blendType=\"0\" clamp=\"0\"><file fpath=\"ui/\" "
                   "fname=\"icon.dds\"/>" +
                d2aXmlBlock("uv", "", d2aXmlChannel("u0", {{0, "0"}}) + d2aXmlChannel("v0", {{0, "0"}}) +
                                          d2aXmlChannel("u1", {{0, "1"}}) + d2aXmlChannel("v1", {{0, "1"}})) +
                "</tex_param>");
        break;
      default:
        ++counts[2];
        body += d2aXmlObject("Message", i + 1,
                             part + "<msg_param><option font=\"1\" align=\"0\" alignV=\"0\" wnd_x=\"200\" "
                                    "wnd_y=\"40\" linespace=\"0\" character_gap=\"0\"/>" +
                                 d2aXmlBlock("string", "", d2aXmlChannel("val", {{0, "text " + std::to_string(i)}})) +
                                 "</msg_param>");
        break;
    }
  }
  return d2aXmlDocument("1.6.12", {counts[1], counts[2], counts[0], 0, 0, 0, 0, 0}, body);
}

}  // namespace ovn::test
