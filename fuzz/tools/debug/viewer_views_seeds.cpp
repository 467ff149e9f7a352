// Seeds of the viewer views target: one entry of each kind with the
// settings the views save; layer and parent indices outside their lists;
// bad numbers, colours with missing lanes and bools that are not "true"; a
// long motion list and a skeleton name longer than a path; a motion list
// of elements that are not motions; a file cut inside the list.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed viewsText(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(viewer_views) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(viewsText(head +
                       "<Viewer>\r\n"
                       "\t<Model value=\"m/a.mdl\">\r\n\t\t<position x=\"1\" y=\"0\" z=\"-2\"/>\r\n"
                       "\t\t<rotation x=\"0\" y=\"1.5\" z=\"0\"/>\r\n\t\t<skeleton value=\"a.skl\"/>\r\n"
                       "\t\t<motionList>\r\n\t\t\t<motion value=\"a_idle\"/>\r\n\t\t\t<motion value=\"a_run\"/>\r\n"
                       "\t\t</motionList>\r\n\t\t<motionId value=\"1\"/>\r\n\t</Model>\r\n"
                       "\t<EFF value=\"e/a.eff\">\r\n\t\t<pause value=\"true\"/>\r\n\t\t<updateOnce value=\"true\"/>\r\n"
                       "\t\t<layerIndex value=\"2\"/>\r\n\t\t<position x=\"0\" y=\"1\" z=\"0\"/>\r\n"
                       "\t\t<color r=\"1\" g=\"0.5\" b=\"0.25\" a=\"1\"/>\r\n\t\t<scale value=\"2\"/>\r\n"
                       "\t\t<speed value=\"0.5\"/>\r\n\t</EFF>\r\n"
                       "\t<EFP value=\"e/a.efp\">\r\n\t\t<parentIndex value=\"1\"/>\r\n\t\t<loop value=\"false\"/>\r\n"
                       "\t\t<playFirst value=\"true\"/>\r\n\t\t<layerIndex value=\"4\"/>\r\n\t</EFP>\r\n"
                       "\t<UtilityModel value=\"u/a.uchr\"/>\r\n\t<Map value=\"p/a.map\"/>\r\n"
                       "\t<Texture value=\"t/a.dds\"/>\r\n\t<ModelTex value=\"t/a.mds\"/>\r\n"
                       "\t<CameraAnimation value=\"c/a.xsca\"/>\r\n"
                       "</Viewer>\r\n"));
  seeds.push_back(viewsText("<V><EFF value=\"a.eff\"><layerIndex value=\"5\"/><scale value=\"nan\"/></EFF>"
                       "<EFF value=\"b.eff\"><layerIndex value=\"-1\"/><color r=\"x\" a=\"\"/></EFF>"
                       "<EFP value=\"c.efp\"><parentIndex value=\"99\"/><layerIndex value=\"2147483647\"/>"
                       "<pause value=\"True\"/></EFP><EFP value=\"d.efp\"><parentIndex value=\"-3\"/></EFP></V>"));
  std::string many = "<V><Model value=\"a.mdl\"><motionList>";
  for (int i = 0; i < 300; ++i) many += "<motion value=\"m" + std::to_string(i) + "\"/>";
  many += "</motionList><skeleton value=\"" + std::string(300, 's') + "\"/></Model>";
  many += "<Model value=\"b.mdl\"><motionList><other value=\"x\"/><motion/><motion value=\"\"/></motionList>"
          "<skeleton value=\"default\"/><motionId value=\"99999999999\"/></Model></V>";
  seeds.push_back(viewsText(many));
  seeds.push_back(viewsText("<V><Model value=\"a.mdl\"><motionList><motion value=\"a"));
  return seeds;
}
