// Seeds of the viewer configuration target: a well-formed file with two
// characters, the camera and a layout; out-of-range indices and parents;
// bad numbers and missing lanes; an entry without "value" ending the list;
// deep nesting past the reader's limit; a file cut inside an element.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(viewer_config) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(text(head +
                       "<Viewer>\r\n"
                       "\t<Chara value=\"a/one.chr\">\r\n\t\t<position x=\"1\" y=\"0\" z=\"-2.5\"/>\r\n\t</Chara>\r\n"
                       "\t<ViewCamera value=\"\">\r\n\t\t<position x=\"0\" y=\"1.5\" z=\"-4\"/>\r\n"
                       "\t\t<target x=\"0\" y=\"1\" z=\"0\"/>\r\n\t\t<upVector x=\"0\" y=\"1\" z=\"0\"/>\r\n"
                       "\t\t<angleOfView value=\"40\"/>\r\n\t\t<nearClip value=\"0.1\"/>\r\n"
                       "\t\t<farClip value=\"500\"/>\r\n\t</ViewCamera>\r\n"
                       "\t<Chara value=\"a/two.chr\"><parent value=\"1\"/></Chara>\r\n"
                       "\t<D2A value=\"b/layout.d2b\">\r\n\t\t<sectionIndex value=\"2\"/>\r\n"
                       "\t\t<position x=\"10\" y=\"20\" z=\"0\"/>\r\n\t</D2A>\r\n"
                       "</Viewer>\r\n"));
  seeds.push_back(text("<V><Chara value=\"x.chr\"><parent value=\"99\"/><sectionIndex value=\"-2147483648\"/>"
                       "</Chara><Chara value=\"y.chr\"><parent value=\"-5\"/></Chara>"
                       "<D2A value=\"z.d2b\"><sectionIndex value=\"4294967297\"/></D2A></V>"));
  seeds.push_back(text("<V><ViewCamera value=\"\"><position x=\"1e9\" y=\"\" z=\"--1\"/><farClip/></ViewCamera>"
                       "<Model value=\"m.mdl\"><rotation x=\"nan\" y=\"inf\"/><speed value=\"1.2.3\"/></Model>"
                       "<Texture value=\"t.dds\"/><Chara value=\"\"/><Chara value=\"noext\"/></V>"));
  seeds.push_back(text("<V><Chara value=\"a.chr\"/><Stop/><Chara value=\"b.chr\"/></V>"));
  std::string deep = "<V><Chara value=\"a.chr\">";
  for (int i = 0; i < 600; ++i) deep += "<n>";
  seeds.push_back(text(deep));
  seeds.push_back(text("<V><Chara value=\"a.chr\"><position x=\"1\" y=\"2"));
  return seeds;
}
