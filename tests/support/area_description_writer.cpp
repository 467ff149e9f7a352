/*
 * Turns one area description into two forms, a binary document and JSON text, by walking the same
 * spec once for each. The binary path appends records to one writer per section, and the running
 * element counts double as the next free index, so a list can name its first element before that
 * element is written. The finished sections, the root record and the collected texts then go to
 * writeJson2Bin. The JSON path nests the lists and writes the texts in place, so it needs no
 * indices.
 */
#include "tests/support/area_description_writer.h"

#include <cstdio>

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// data[i] and counts[i] describe the same section, the count in elements rather than bytes. Code
// that appends an element must also raise the count, or the lists written later would start at the
// wrong index.
struct Sections {
  ByteWriter data[7];
  std::uint32_t counts[7] = {};
  std::vector<std::string> strings;

  std::uint64_t text(const std::string& s) {
    strings.push_back(s);
    return strings.size() - 1;
  }
};

// The fourth float pads the vector to 16 bytes, which the record sizes rely on.
void vec(ByteWriter& out, const AreaDescVec3& v) { out.f32(v[0]).f32(v[1]).f32(v[2]).f32(0.0f); }

// A list field: its count and first element index.
void list(ByteWriter& out, std::uint32_t count, std::uint64_t first) { out.u32(count).u32(0).u64(first); }

// The start index is read before the count grows: after two common integers at index 0, the first
// area's resources start at 2. An empty list adds nothing and gets the index where the next one
// will start.
std::uint64_t addIntegers(Sections& s, const std::vector<std::int32_t>& values) {
  const std::uint64_t first = s.counts[4];
  for (std::int32_t v : values) s.data[4].i32(v);
  s.counts[4] += static_cast<std::uint32_t>(values.size());
  return first;
}

}  // namespace

std::vector<std::uint8_t> writeAreaDescription(const AreaDescriptionSpec& spec, Json2BinLayout* layout) {
  Sections s;
  ByteWriter root;
  // Each size must equal the bytes written per element below. A path, for example, takes 32 bytes
  // for its three texts and padded flag, plus two lists of 16 bytes, which makes 64.
  constexpr std::uint32_t kSizes[7] = {64, 64, 16, 112, 4, 80, 48};

  list(root, static_cast<std::uint32_t>(spec.resources.size()), s.counts[0]);
  for (const AreaDescResourceSpec& r : spec.resources) {
    s.data[0].u64(s.text(r.name)).u64(s.text(r.type)).u64(s.text(r.id)).fill(8);
    vec(s.data[0], r.position);
    vec(s.data[0], r.rotation);
    ++s.counts[0];
  }

  list(root, static_cast<std::uint32_t>(spec.paths.size()), s.counts[1]);
  for (const AreaDescPathSpec& p : spec.paths) {
    s.data[1].u64(s.text(p.name)).u64(s.text(p.eventId)).u8(p.bossPath ? 1 : 0).fill(7).u64(s.text(p.teamId));
    // The list is written before its points because counts[2] still holds the index of the first
    // one. Two paths with 3 and 2 points thus start at 0 and 3.
    list(s.data[1], static_cast<std::uint32_t>(p.curve.size()), s.counts[2]);
    for (const AreaDescVec3& point : p.curve) vec(s.data[2], point);
    s.counts[2] += static_cast<std::uint32_t>(p.curve.size());
    list(s.data[1], static_cast<std::uint32_t>(p.boxes.size()), s.counts[3]);
    for (const AreaDescPathBoxSpec& b : p.boxes) {
      vec(s.data[3], b.position);
      vec(s.data[3], b.rotation);
      vec(s.data[3], b.size);
      // The three vectors take 48 bytes and the fills 48 more, so the end flag sits at offset 96
      // and the last fill completes the 112 bytes.
      s.data[3].fill(16).fill(32).u8(b.end ? 1 : 0).fill(15);
    }
    s.counts[3] += static_cast<std::uint32_t>(p.boxes.size());
    ++s.counts[1];
  }

  list(root, static_cast<std::uint32_t>(spec.common.size()), addIntegers(s, spec.common));

  list(root, static_cast<std::uint32_t>(spec.areas.size()), s.counts[5]);
  for (const AreaDescAreaSpec& a : spec.areas) {
    // Regions and integers go to writers of their own, so they can be added while this area's
    // record is only half written.
    ByteWriter& out = s.data[5];
    out.u64(s.text(a.name));
    list(out, static_cast<std::uint32_t>(a.regions.size()), s.counts[6]);
    for (const AreaDescRegionSpec& region : a.regions) {
      vec(s.data[6], region.position);
      vec(s.data[6], region.rotation);
      vec(s.data[6], region.size);
    }
    s.counts[6] += static_cast<std::uint32_t>(a.regions.size());
    list(out, static_cast<std::uint32_t>(a.resources.size()), addIntegers(s, a.resources));
    list(out, static_cast<std::uint32_t>(a.neighbors.size()), addIntegers(s, a.neighbors));
    list(out, static_cast<std::uint32_t>(a.neighborTypes.size()), addIntegers(s, a.neighborTypes));
    out.i32(a.loadGroup).u8(a.bossMap ? 1 : 0).fill(3);
    ++s.counts[5];
  }

  Json2BinSpec doc;
  doc.headerKind = 2;
  // The four lists in the root, 16 bytes each, make up this size.
  doc.headerRecordSize = 64;
  doc.headerRecords = {root.bytes()};
  for (int i = 0; i < 7; ++i) {
    doc.blocks.push_back(Json2BinBlockSpec{kSizes[i], s.counts[i], {}, s.data[i].bytes()});
  }
  // Taken after all records are written, as each text field holds an index into this list.
  doc.strings = s.strings;
  return writeJson2Bin(doc, layout);
}

namespace {

std::string areaDescriptionWriterQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The backslash goes in ahead of the character it escapes, so a"b is written as a\"b.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Nine significant digits are enough to read back the same float: 0.1f becomes 0.100000001.
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string vec3(const AreaDescVec3& v) {
  return "{\"x\":" + number(v[0]) + ",\"y\":" + number(v[1]) + ",\"z\":" + number(v[2]) + "}";
}

std::string integers(const std::vector<std::int32_t>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + "]";
}

}  // namespace

std::string writeAreaDescriptionJson(const AreaDescriptionSpec& spec) {
  std::string out = "{\"resources\":[";
  for (std::size_t i = 0; i < spec.resources.size(); ++i) {
    const AreaDescResourceSpec& r = spec.resources[i];
    // The std::string is needed because two plain character pointers cannot be added. The comma
    // goes before every element but the first, so none trails the last.
    out += (i ? "," : "") + std::string("{\"resource_name\":") + areaDescriptionWriterQuoted(r.name) +
           ",\"resource_type\":" + areaDescriptionWriterQuoted(r.type) +
           ",\"resource_id\":" + areaDescriptionWriterQuoted(r.id) + ",\"offset_position\":" + vec3(r.position) +
           ",\"offset_rotation\":" + vec3(r.rotation) + "}";
  }
  out += "],\"paths\":[";
  for (std::size_t i = 0; i < spec.paths.size(); ++i) {
    const AreaDescPathSpec& p = spec.paths[i];
    out += (i ? "," : "") + std::string("{\"path_name\":") + areaDescriptionWriterQuoted(p.name) +
           ",\"event_id\":" + areaDescriptionWriterQuoted(p.eventId) +
           ",\"is_boss_path\":" + (p.bossPath ? "true" : "false") +
           ",\"team_id\":" + areaDescriptionWriterQuoted(p.teamId) + ",\"curve\":[";
    for (std::size_t c = 0; c < p.curve.size(); ++c) out += (c ? "," : "") + vec3(p.curve[c]);
    out += "],\"collision\":[";
    for (std::size_t b = 0; b < p.boxes.size(); ++b) {
      const AreaDescPathBoxSpec& box = p.boxes[b];
      out += (b ? "," : "") + std::string("{\"position\":") + vec3(box.position) + ",\"rotation\":" +
             vec3(box.rotation) + ",\"size\":" + vec3(box.size) + ",\"end\":" + (box.end ? "true" : "false") + "}";
    }
    out += "]}";
  }
  out += "],\"common\":{\"resources\":" + integers(spec.common) + "},\"areas\":[";
  for (std::size_t i = 0; i < spec.areas.size(); ++i) {
    const AreaDescAreaSpec& a = spec.areas[i];
    out += (i ? "," : "") + std::string("{\"area_name\":") + areaDescriptionWriterQuoted(a.name) + ",\"regions\":[";
    for (std::size_t r = 0; r < a.regions.size(); ++r) {
      const AreaDescRegionSpec& region = a.regions[r];
      out += (r ? "," : "") + std::string("{\"position\":") + vec3(region.position) + ",\"rotation\":" +
             vec3(region.rotation) + ",\"size\":" + vec3(region.size) + "}";
    }
    out += "],\"resources\":" + integers(a.resources) + ",\"neighbor_areas\":" + integers(a.neighbors) +
           ",\"neighbor_types\":" + integers(a.neighborTypes) + ",\"load_group\":" + std::to_string(a.loadGroup) +
           ",\"is_boss_map\":" + (a.bossMap ? "true" : "false") + "}";
  }
  return out + "]}";
}

AreaDescAreaSpec boxArea(const std::string& name, AreaDescVec3 centre, AreaDescVec3 size,
                         std::vector<std::int32_t> resources, std::vector<std::int32_t> neighbors,
                         std::int32_t loadGroup) {
  AreaDescAreaSpec area;
  area.name = name;
  area.regions.push_back(AreaDescRegionSpec{centre, {}, size});
  area.resources = std::move(resources);
  // The types are sized before the neighbours are moved away, since the moved-from vector's size
  // could no longer be relied on.
  area.neighborTypes.assign(neighbors.size(), 0);
  area.neighbors = std::move(neighbors);
  area.loadGroup = loadGroup;
  return area;
}

}  // namespace ovn::test
