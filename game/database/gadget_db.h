#pragma once
// Gadget: the gadget definitions of gadget.bin, one GadgetData per row of
// the cell table "GADGET_DATA" (cells read by column and row key), found by
// name. At most 9 rows are read a call; the file is released once read and
// the records never move afterwards, so gadgets keep pointers to them.
//
// Threads: created, loaded and destroyed on the main thread; read-only
// afterwards.

#include <cstdint>
#include <string>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

enum class GadgetType : std::int32_t { GIMMICK = 0, ACCESSORIES = 1, PARMANENT = 2 };
enum class GadgetCollisionType : std::int32_t { NONE = 0, FILE = 1, BOX = 2, SPHERE = 3, CUPSULE = 4 };
enum class GadgetDestructionType : std::int32_t { A_TYPE = 0, B_TYPE = 1, C_TYPE = 2 };
enum class GadgetParamKind : std::int32_t { INTEGER = 0, REAL = 1, TEXT = 2 };

// One optional named parameter: the cell's text, converted by the reader.
struct GadgetParam {
  char name[64] = {};
  std::string value;
  std::uint32_t nameId = 0;
  GadgetParamKind valueKind = GadgetParamKind::INTEGER;
};

struct GadgetData {
  static constexpr std::uint32_t kTextCapacity = 128;

  char name[kTextCapacity] = {};
  std::int32_t type = -1;  // GadgetType, -1 when unknown
  std::int32_t kind = -1;  // a kind value of the kind table, -1 when unknown
  bool shadow = false;
  char mdl_name[kTextCapacity] = {};
  float mdl_offset[4] = {};
  std::int32_t col_type = static_cast<std::int32_t>(GadgetCollisionType::FILE);
  char col_name[kTextCapacity] = {};
  float col_offset[4] = {};
  float col_size[4] = {};
  float col_rot[4] = {};
  char wakeup_effect[kTextCapacity] = {};
  char wakeup_SE[kTextCapacity] = {};
  char wait_effect[kTextCapacity] = {};
  char wait_SE[kTextCapacity] = {};
  char break_effect[kTextCapacity] = {};
  char break_SE[kTextCapacity] = {};
  char ext_effect[kTextCapacity] = {};
  bool break_player = false;
  bool break_enemy = false;
  std::int32_t destruction_type = -1;  // GadgetDestructionType, -1 when unknown
  float durable = 0.0f;
  char motion_set_list[kTextCapacity] = {};
  char motion_command_list[kTextCapacity] = {};
  ovn::SimpleVector<GadgetParam> params;
  // The name did not fit name: no lookup by name finds the record.
  bool nameCut = false;

  // The first parameter of that name id, or null.
  const GadgetParam* findParam(std::uint32_t nameId) const;
  // Its value read as an integer (parseInt), a float or a text; 0, 0.0 or
  // "" when the record has no such parameter.
  std::int32_t paramInt(std::uint32_t nameId) const;
  float paramFloat(std::uint32_t nameId) const;
  const char* paramText(std::uint32_t nameId) const;
};

class Gadget {
public:
  static constexpr const char* kPath = "resource/common/database/gadget/gadget.bin";
  static constexpr std::uint32_t kRowsPerCall = 9;
  static constexpr std::uint32_t kKindCount = 34;
  static constexpr std::uint32_t kParamCount = 48;
  // The kind texts and values, searched in this order.
  static const struct KindName {
    const char* text;
    std::int32_t value;
  } kKinds[kKindCount];
  // The parameter columns, in the order params are appended.
  static const struct ParamName {
    GadgetParamKind kind;
    const char* column;
  } kParams[kParamCount];

  // Allocates (tag "Gadget::instance_", heap 0) when absent; requests the file.
  static void createInstance();
  static Gadget* getInstance();
  static void destroyInstance();

  virtual ~Gadget();

  // True while loading, false once ready and on every later call.
  bool updateLoading();

  // The first record of that name (exact), or null.
  const GadgetData* findByName(const char* name) const;
  const GadgetData* getAt(std::uint32_t index) const;
  std::uint32_t count() const { return records_.count(); }

  // The kind value of a kind text; -1 for none.
  static std::int32_t kindOf(const char* text);

private:
  Gadget();
  Gadget(const Gadget&) = delete;
  Gadget& operator=(const Gadget&) = delete;

  // Up to kRowsPerCall rows; true once every row is read.
  bool readGadgetRows();
  void readRow(const std::uint8_t* table, std::int32_t row, GadgetData& record) const;

  std::int32_t step_ = 0;
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<GadgetData> records_;
};

}  // namespace vask
