// Keyed binary tables through the loader: both layouts read by name ids, the
// layout check that guards the load-time relocation, and the checked getters.
#include "engine/core/keyed_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn {
namespace {

using test::KeyedCell;
using test::KeyedCellTable;
using test::KeyedField;
using test::KeyedRecordTable;
using test::KeyedTableFile;

// Tables, columns and rows are looked up by the checksum of their name, so the tests turn readable
// names into ids here.
std::uint32_t id(const char* name) { return crc32String(name); }

// Three columns by two rows, with a cell of every type.
KeyedCellTable enemyGrid() {
  KeyedCellTable table;
  table.name = "enemy";
  table.columns = {"hp", "speed", "model"};
  table.rows = {"grunt", "boss"};
  // Cells run row by row, so a cell's place is row * 3 + column: the boss model is 1 * 3 + 2 = 5,
  // the last one. Its type 7 matches none of the typed getters, which makes it the sample of an
  // unknown type.
  table.cells = {KeyedCell::integer(120),   KeyedCell::number(1.5f),  KeyedCell::string("grunt.mdl"),
                 KeyedCell::integer(-4000), KeyedCell::number(90.0f), KeyedCell::raw(7, 5)};
  return table;
}

// Two record tables whose records hold texts.
std::vector<KeyedRecordTable> voiceTables() {
  // Code 4 is a four-byte number and -8 the text field that loading turns into an address. The two
  // tables place the text in different columns, so nothing may depend on a fixed position.
  KeyedRecordTable voice{"voice", {4, -8}, {{KeyedField::number(7), KeyedField::string("first")},
                                            {KeyedField::number(8), KeyedField::string("second")}}};
  KeyedRecordTable cue{"cue", {-8, 2}, {{KeyedField::string("bgm_01"), KeyedField::number(3)}}};
  return {voice, cue};
}

std::uintptr_t addressAt(const std::uint8_t* bytes, std::uint64_t offset) {
  std::uintptr_t address;
  // Copying the bytes makes no demand on the alignment of the offset and reads no integer through
  // a byte pointer.
  std::memcpy(&address, bytes + offset, sizeof(address));
  return address;
}

class KeyedTables : public test::LoaderFixture {
protected:
  // Writes the file and loads it until isLoading has answered false; the
  // handle's final state.
  LoadState load(DbBinaryFile& file, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a state.
    EXPECT_TRUE(write(path, bytes));
    file.load(path.c_str());
    settle();
    EXPECT_TRUE(file.isLoading());  // once more after the load
    // The first question after the load has finished still answers true, and from the second on it
    // is false. Asking both here leaves the file past that handshake, so tests can use the tables
    // directly.
    EXPECT_FALSE(file.isLoading());
    return file.handle().getState();
  }
};

// ---- invalid input ----

TEST_F(KeyedTables, NoFileGivesNeutralAnswers) {
  DbBinaryFile file;
  // A file that was never asked to load goes through the same single true, so polling code needs
  // no special case for it.
  EXPECT_TRUE(file.isLoading());
  EXPECT_FALSE(file.isLoading());
  EXPECT_EQ(file.getVersion(), 0);
  EXPECT_FALSE(file.hasRelocations());
  EXPECT_EQ(file.findTable(id("enemy")), nullptr);
  SimpleVector<const std::uint8_t*> tables;
  file.collectTables(tables);
  EXPECT_EQ(tables.count(), 0u);
  // Each kind of getter has its own neutral answer: 0 for counts and numbers, -1 for indexes, null
  // for pointers. A null table is accepted everywhere, so the result of findTable can be passed on
  // unchecked.
  EXPECT_EQ(file.getRowCount(nullptr), 0);
  EXPECT_EQ(file.findColumn(nullptr, id("hp")), -1);
  EXPECT_EQ(file.findRow(nullptr, id("grunt")), -1);
  EXPECT_EQ(file.getColumnKey(nullptr, 0), nullptr);
  EXPECT_EQ(file.getRowKeyId(nullptr, 0), 0u);
  EXPECT_EQ(file.getCell(nullptr, 0, 0), nullptr);
  EXPECT_EQ(file.getIntByKey(nullptr, id("hp"), id("grunt")), 0);
  EXPECT_EQ(file.getStringByKey(nullptr, id("model"), id("grunt")), nullptr);

  // A missing file fails and still answers the loading handshake.
  file.load("database/missing.bin");
  settle();
  EXPECT_TRUE(file.isLoading());
  EXPECT_FALSE(file.isLoading());
  EXPECT_EQ(file.handle().getState(), LOAD_STATE_FAILED);
  EXPECT_EQ(file.findTable(id("enemy")), nullptr);
  EXPECT_EQ(file.getVersion(), 0);
}

TEST_F(KeyedTables, DamagedLayoutFailsTheLoadWithTheBytesUntouched) {
  using Damage = std::function<void(KeyedTableFile&)>;
  struct Case {
    const char* name;
    bool records;  // the two voice tables (version 10), else the enemy grid (version 6)
    Damage damage;
  };
  // Returns the size as it is when a row's damage runs, in the signed 32-bit form in which offsets
  // are stored, so the rows can aim at the last bytes of any file.
  const auto size = [](const KeyedTableFile& f) { return static_cast<std::int32_t>(f.bytes.size()); };
  // The rows patch the table count at byte 8, the directory offset at 12 and the directory entries
  // from 16, four bytes each. Counts of INT32_MAX and a size code of INT32_MIN would overflow
  // 32-bit arithmetic or negation, so the check has to compute wider. Shared or overlapping tables
  // are refused when they hold texts, since relocating one field twice would add the base address
  // twice.
  const Case cases[] = {
      {"shorter than the header", false, [](KeyedTableFile& f) { f.bytes.resize(12); }},
      {"negative table count", false, [](KeyedTableFile& f) { f.setI32(8, -1); }},
      {"directory past the end", false, [&](KeyedTableFile& f) { f.setI32(12, size(f) - 2); }},
      {"table past the end", false, [&](KeyedTableFile& f) { f.setI32(16, size(f) - 8); }},
      {"negative table offset", false, [](KeyedTableFile& f) { f.setI32(16, -16); }},
      {"negative column count", false, [](KeyedTableFile& f) { f.setI32(f.tables[0] + 4, -1); }},
      {"name record past the end", false, [&](KeyedTableFile& f) { f.setI32(f.tables[0], size(f) - 4); }},
      {"key record past the end", false, [&](KeyedTableFile& f) { f.setI32(f.tables[0] + 20, size(f)); }},
      {"keys past the end", false, [](KeyedTableFile& f) { f.setI32(f.tables[0] + 8, INT32_MAX); }},
      {"cells past the end", false,
       [](KeyedTableFile& f) {
         // Every key names the file header's bytes, so only the grid is cut.
         for (std::uint64_t key = 0; key < 5; ++key) f.setI32(f.tables[0] + 16 + 4 * key, 0);
         f.setI32(f.tables[0], 0);
         // The grid begins 36 bytes into the table, after a 16-byte header and five 4-byte keys,
         // and needs 6 * 8 bytes. Cutting four bytes leaves the last cell half inside the file.
         f.bytes.resize(f.tables[0] + 36 + 6 * 8 - 4);
       }},
      {"records run past the file", true, [](KeyedTableFile& f) { f.setI32(f.tables[1] + 12, 1000); }},
      {"negative row count", true, [](KeyedTableFile& f) { f.setI32(f.tables[1] + 12, -1); }},
      {"records without fields outnumber the file's bytes", true,
       [](KeyedTableFile& f) {
         // Without fields a record takes zero bytes, so any number of rows would fit the file by
         // size. The row count needs a limit of its own.
         f.setI32(f.tables[1] + 8, 0);
         f.setI32(f.tables[1] + 12, INT32_MAX);
       }},
      {"descriptors past the end", true, [](KeyedTableFile& f) { f.setI32(f.tables[1] + 8, INT32_MAX); }},
      {"widest size code", true, [](KeyedTableFile& f) { f.setI32(f.tables[1] + 16, INT32_MIN); }},
      {"text past the end", true, [&](KeyedTableFile& f) { f.setI64(f.fields[1][0][0], size(f)); }},
      {"text far past the end", true, [](KeyedTableFile& f) { f.setI64(f.fields[1][0][0], INT64_MAX); }},
      {"two entries share a table with texts", true,
       [](KeyedTableFile& f) { f.setI32(20, static_cast<std::int32_t>(f.tables[0])); }},
      {"a table inside relocated records", true,
       [](KeyedTableFile& f) { f.setI32(20, static_cast<std::int32_t>(f.tables[0] + 16 + 2 * 8 + 8)); }},
  };
  // Gives each row its own path. The loader shares loaded files by path, so a repeated name could
  // return an earlier row's bytes.
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyedTableFile file = c.records ? test::writeKeyedRecordFile(10, voiceTables())
                                    : test::writeKeyedCellFile(6, {enemyGrid()});
    c.damage(file);
    const std::string path = "database/damaged_" + std::to_string(index++) + ".bin";
    DbBinaryFile table;
    EXPECT_EQ(load(table, path, file.bytes), LOAD_STATE_FAILED);
    EXPECT_TRUE(hasNotice("LoadError: " + path));
    // Asks for the first table, which in most of the record rows is itself undamaged: one bad
    // table makes the whole file unusable.
    EXPECT_EQ(table.findTable(id(c.records ? "voice" : "enemy")), nullptr);
    EXPECT_EQ(table.getVersion(), 0);
    // Nothing was relocated, not even the tables that did fit.
    ASSERT_EQ(table.handle().getSize(), file.bytes.size());
    // Comparing everything shows that checking is finished before the first write. Relocating
    // while checking would leave addresses in tables that come before the bad one.
    EXPECT_EQ(std::memcmp(table.handle().getData(), file.bytes.data(), file.bytes.size()), 0);
  }
}

TEST_F(KeyedTables, IndexGettersAreBoundsChecked) {
  DbBinaryFile file;
  ASSERT_EQ(load(file, "database/enemy.bin", test::writeKeyedCellFile(6, {enemyGrid()}).bytes), LOAD_STATE_READY);
  const std::uint8_t* table = file.findTable(id("enemy"));
  ASSERT_NE(table, nullptr);

  struct Cell {
    std::int32_t column, row;
  };
  // The grid has 3 columns and 2 rows. Column 3 of row 0 is the telling case: its flat place, 3,
  // lies inside the grid and belongs to the next row, so the column has to be checked by itself.
  // The largest values would overflow row * 3 + column if the product came before the check.
  const Cell outside[] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 0}, {2, 1000}};
  for (const Cell& cell : outside) {
    SCOPED_TRACE(testing::Message() << cell.column << ", " << cell.row);
    EXPECT_EQ(file.getCell(table, cell.column, cell.row), nullptr);
    EXPECT_EQ(file.getInt(table, cell.column, cell.row), 0);
    EXPECT_EQ(file.getFloat(table, cell.column, cell.row), 0.0f);
    EXPECT_EQ(file.getAngle(table, cell.column, cell.row), 0.0f);
    EXPECT_EQ(file.getString(table, cell.column, cell.row), nullptr);
    EXPECT_EQ(file.getStringId(table, cell.column, cell.row), 0u);
  }
  for (std::int32_t index : {-1, 3, INT32_MAX, INT32_MIN}) EXPECT_EQ(file.getColumnKey(table, index), nullptr);
  for (std::int32_t index : {-1, 2, INT32_MAX}) {
    EXPECT_EQ(file.getRowKey(table, index), nullptr);
    // Zero doubles as the missing answer for ids, so callers cannot tell a bad index from a key
    // whose id is 0.
    EXPECT_EQ(file.getRowKeyId(table, index), 0u);
  }
  EXPECT_EQ(file.findColumn(table, id("armor")), -1);
  EXPECT_EQ(file.findRow(table, id("hp")), -1);  // a column key is no row key
  EXPECT_EQ(file.findCell(table, id("armor"), id("grunt")), nullptr);
  // A column that exists does not help when the row is unknown; the getters by key need both
  // lookups to succeed.
  EXPECT_EQ(file.getIntByKey(table, id("hp"), id("nobody")), 0);
  EXPECT_EQ(file.getStringIdByKey(table, id("model"), id("nobody")), 0u);
}

TEST_F(KeyedTables, StringCellOutsideTheFileIsNull) {
  // Only the value word changes, so every variant has the size of this one.
  KeyedCellTable grid = enemyGrid();
  grid.cells[2] = KeyedCell::raw(kDbCellString, 0);
  const std::uint32_t size = static_cast<std::uint32_t>(test::writeKeyedCellFile(6, {grid}).bytes.size());
  // The first offset still lies inside the file, yet it is refused: four bytes are too few for a
  // string record, so a start within the file is not enough. The last one would be -1 if it were
  // read as signed.
  const std::uint32_t offsets[] = {size - 4, size - 1, size, 0xFFFFFFFFu};
  for (std::uint32_t offset : offsets) {
    SCOPED_TRACE(offset);
    grid.cells[2] = KeyedCell::raw(kDbCellString, offset);
    DbBinaryFile file;
    const std::string path = "database/enemy_" + std::to_string(offset) + ".bin";
    // The load succeeds, because the value of a string cell is checked when it is read and not
    // with the layout.
    ASSERT_EQ(load(file, path, test::writeKeyedCellFile(6, {grid}).bytes), LOAD_STATE_READY);
    const std::uint8_t* table = file.findTable(id("enemy"));
    EXPECT_EQ(file.getString(table, 2, 0), nullptr);
    EXPECT_EQ(file.getStringId(table, 2, 0), 0u);
    EXPECT_EQ(file.getStringByKey(table, id("model"), id("grunt")), nullptr);
    EXPECT_EQ(file.getIntByKey(table, id("hp"), id("grunt")), 120);  // the rest reads on
  }
}

// ---- stated values ----

TEST_F(KeyedTables, CellLayoutReadsByNameIdsInEveryVersion) {
  struct Case {
    std::int8_t version;
    std::uint64_t cellStart;  // bytes from the table header
  };
  // u16 keys up to version 5 (3 + 2 keys padded to 3 words), u32 from 6.
  const Case cases[] = {{0, 28}, {5, 28}, {6, 36}, {9, 36}};
  // The header takes 16 bytes. Five 2-byte keys fill 10 and are padded to 12, which puts the cells
  // at 28, while five 4-byte keys take 20 and put them at 36.
  for (const Case& c : cases) {
    // The cast is there because an int8_t streams as a character, and the trace would show an
    // unprintable byte instead of the version.
    SCOPED_TRACE(static_cast<int>(c.version));
    const std::string path = "database/enemy_v" + std::to_string(c.version) + ".bin";
    DbBinaryFile file;
    ASSERT_EQ(load(file, path, test::writeKeyedCellFile(c.version, {enemyGrid()}).bytes), LOAD_STATE_READY);
    EXPECT_EQ(file.getVersion(), c.version);
    EXPECT_FALSE(file.hasRelocations());
    const std::uint8_t* table = file.findTable(id("enemy"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, file.handle().getData() + 20);  // right after a one-entry directory
    EXPECT_EQ(file.getRowCount(table), 2);
    EXPECT_EQ(file.getCell(table, 0, 0), table + c.cellStart);
    // Column 2 of row 1 is the sixth cell, and each cell takes eight bytes.
    EXPECT_EQ(file.getCell(table, 2, 1), table + c.cellStart + 5 * 8);

    EXPECT_EQ(file.findColumn(table, id("speed")), 1);
    EXPECT_EQ(file.findRow(table, id("boss")), 1);
    EXPECT_STREQ(file.getColumnKey(table, 2), "model");
    EXPECT_STREQ(file.getRowKey(table, 1), "boss");
    EXPECT_EQ(file.getRowKeyId(table, 0), id("grunt"));

    EXPECT_EQ(file.getIntByKey(table, id("hp"), id("grunt")), 120);
    EXPECT_EQ(file.getIntByKey(table, id("hp"), id("boss")), -4000);
    EXPECT_EQ(file.getFloatByKey(table, id("speed"), id("grunt")), 1.5f);
    // The cell holds 90 as a plain number, and getAngle turns degrees into radians. The comparison
    // allows for rounding in that conversion.
    EXPECT_FLOAT_EQ(file.getAngleByKey(table, id("speed"), id("boss")), math::kHalfPi);
    EXPECT_STREQ(file.getStringByKey(table, id("model"), id("grunt")), "grunt.mdl");
    // The id stored with a string is the checksum of its text, the same as for table and key
    // names.
    EXPECT_EQ(file.getStringIdByKey(table, id("model"), id("grunt")), id("grunt.mdl"));
    EXPECT_EQ(file.findCell(table, id("model"), id("boss")), table + c.cellStart + 5 * 8);

    // A cell of another type reads as the neutral value.
    EXPECT_EQ(file.getFloat(table, 0, 0), 0.0f);
    // Nothing is converted between types: a float cell read as an integer gives 0, not the 1 that
    // truncation would give.
    EXPECT_EQ(file.getInt(table, 1, 0), 0);
    EXPECT_EQ(file.getString(table, 0, 0), nullptr);
    EXPECT_EQ(file.getStringId(table, 1, 1), 0u);
    EXPECT_EQ(file.getIntByKey(table, id("model"), id("boss")), 0);  // type 7 is missing
    EXPECT_EQ(file.getStringByKey(table, id("model"), id("boss")), nullptr);
  }
}

TEST_F(KeyedTables, RecordLayoutTurnsStringOffsetsIntoAddresses) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> sizeCodes;
    std::vector<std::uint64_t> stringFields;  // record-area offsets of the two records' texts
    std::uint64_t recordBytes;
  };
  // In the second layout a record has its byte at 0, the text at 8, the 2-byte field at 16 and the
  // 4-byte one at 20, 24 bytes in all. The second record starts at 24, so its text is at 32 and
  // the area ends at 48.
  const Case cases[] = {
      // The second record's integer sits at 16 and its text at 24.
      {"int and text", {4, -8}, {8, 24}, 32},
      // Zero takes no room; other sizes align to themselves; -4 is no text.
      {"mixed widths", {1, -8, 0, 2, -4}, {8, 32}, 48},
  };
  // The record layout applies from version 10 on, and 127 is the largest version an int8_t can
  // hold.
  for (std::int8_t version : {10, 11, 127}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " v" << static_cast<int>(version));
      std::vector<KeyedField> numbers(c.sizeCodes.size(), KeyedField::number(-1));
      KeyedRecordTable table{"voice", c.sizeCodes, {numbers, numbers}};
      // Column 1 is the text field in both layouts, so the same two lines serve both.
      table.records[0][1] = KeyedField::string("first");
      table.records[1][1] = KeyedField::string("second");
      KeyedTableFile written = test::writeKeyedRecordFile(version, {table});
      // The records follow a 16-byte header and one 8-byte descriptor for each column.
      const std::uint64_t area = written.tables[0] + 16 + 8 * c.sizeCodes.size();
      ASSERT_EQ(written.fields[0][1][1], area + c.stringFields[1]);  // the writer lays out as stated
      // After the records come the two texts with their terminators, 6 and 7 bytes, with no
      // padding between them.
      ASSERT_EQ(written.bytes.size(), area + c.recordBytes + 6 + 7);

      const std::string path = "database/voice_" + std::to_string(version) + c.name + ".bin";
      DbBinaryFile file;
      ASSERT_EQ(load(file, path, written.bytes), LOAD_STATE_READY);
      EXPECT_TRUE(file.hasRelocations());
      EXPECT_EQ(file.getVersion(), version);
      const std::uint8_t* data = file.handle().getData();
      EXPECT_EQ(file.findTable(id("voice")), data + written.tables[0]);
      const char* first = reinterpret_cast<const char*>(addressAt(data, area + c.stringFields[0]));
      const char* second = reinterpret_cast<const char*>(addressAt(data, area + c.stringFields[1]));
      ASSERT_NE(first, nullptr);
      ASSERT_NE(second, nullptr);
      // The field held an offset from the start of the file and now holds the address at that
      // offset, so the text is read in place from the loaded bytes.
      EXPECT_EQ(first, reinterpret_cast<const char*>(data) + written.texts[0][0][1]);
      EXPECT_STREQ(first, "first");
      EXPECT_STREQ(second, "second");
      // Fields of other sizes are left as they are.
      for (std::size_t record = 0; record < 2; ++record) {
        for (std::size_t column = 0; column < c.sizeCodes.size(); ++column) {
          const std::int32_t code = c.sizeCodes[column];
          // Text fields are skipped because relocation has changed them. Their new content is
          // checked above.
          if (code == kDbStringFieldCode) continue;
          const std::uint64_t at = written.fields[0][record][column];
          // A negative code gives its width as its magnitude, so -4 compares four bytes, and code
          // 0 compares none.
          EXPECT_EQ(std::memcmp(data + at, written.bytes.data() + at, code < 0 ? -code : code), 0) << column;
        }
      }
    }
  }
}

TEST_F(KeyedTables, NegativeTextOffsetIsNullAndZeroIsTheFileStart) {
  struct Case {
    std::int64_t stored;
    std::int64_t expected;  // offset from the file start, or -1 for null
  };
  // Zero is a valid offset here and not a marker for a missing text, so it becomes the address of
  // the file's first byte. Any negative value stands for no text and turns into a null address.
  const Case cases[] = {{-1, -1}, {INT64_MIN, -1}, {0, 0}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    KeyedTableFile written = test::writeKeyedRecordFile(10, voiceTables());
    // Overwrites the text offset in the second record of the first table, leaving the other texts
    // as the writer placed them.
    written.setI64(written.fields[0][1][1], c.stored);
    DbBinaryFile file;
    const std::string path = "database/voice_" + std::to_string(c.stored) + ".bin";
    ASSERT_EQ(load(file, path, written.bytes), LOAD_STATE_READY);
    const std::uint8_t* data = file.handle().getData();
    const std::uintptr_t address = addressAt(data, written.fields[0][1][1]);
    if (c.expected < 0) {
      EXPECT_EQ(address, 0u);
    } else {
      EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uint64_t>(c.expected));
    }
    // The second table comes after the changed field, so this shows that a null text does not end
    // the relocation early.
    EXPECT_STREQ(reinterpret_cast<const char*>(addressAt(data, written.fields[1][0][0])), "bgm_01");
  }
}

// ---- scenarios ----

TEST_F(KeyedTables, TablesAreCollectedInDirectoryOrderAndFirstNameWins) {
  KeyedCellTable second = enemyGrid();
  second.name = "boss";
  KeyedCellTable again = enemyGrid();
  again.columns = {"armor"};
  // The first and third tables are both called enemy, and the changed column tells them apart.
  KeyedTableFile written = test::writeKeyedCellFile(9, {enemyGrid(), second, again});
  DbBinaryFile file;
  ASSERT_EQ(load(file, "database/enemies.bin", written.bytes), LOAD_STATE_READY);
  const std::uint8_t* data = file.handle().getData();
  SimpleVector<const std::uint8_t*> tables;
  file.collectTables(tables);
  ASSERT_EQ(tables.count(), 3u);
  for (std::uint32_t t = 0; t < 3; ++t) EXPECT_EQ(tables[t], data + written.tables[t]);
  EXPECT_EQ(file.findTable(id("enemy")), tables[0]);
  EXPECT_EQ(file.findTable(id("boss")), tables[1]);
  EXPECT_EQ(file.findTable(id("missing")), nullptr);
  // A search by name stops at the first enemy table, but the later one is still in the collected
  // list and can be read through its pointer.
  EXPECT_EQ(file.findColumn(tables[2], id("armor")), 0);
}

TEST_F(KeyedTables, RecordTablesAreFoundByIdAndHaveNoCells) {
  // A table without texts may be listed twice: nothing is written to it.
  KeyedRecordTable plain{"plain", {4, 0, -2}, {{KeyedField::number(1)}, {KeyedField::number(2)}}};
  std::vector<KeyedRecordTable> three = voiceTables();
  three.push_back(plain);
  KeyedTableFile shared = test::writeKeyedRecordFile(10, three);
  // Points the second directory entry at the third table, so two entries name the plain table and
  // none names cue any more.
  shared.setI32(16 + 4 * 1, static_cast<std::int32_t>(shared.tables[2]));

  DbBinaryFile file;
  ASSERT_EQ(load(file, "database/voice.bin", shared.bytes), LOAD_STATE_READY);
  const std::uint8_t* data = file.handle().getData();
  EXPECT_EQ(file.findTable(id("voice")), data + shared.tables[0]);
  // The plain table has no text field, which is why the double entry passes here, while the same
  // arrangement with texts makes a load fail.
  EXPECT_EQ(file.findTable(id("plain")), data + shared.tables[2]);
  EXPECT_EQ(file.findTable(id("cue")), nullptr);  // its entry now names the plain table
  EXPECT_EQ(file.getRowCount(file.findTable(id("plain"))), 2);

  // The record layout has no keys or cells for the cell getters to read.
  const std::uint8_t* table = file.findTable(id("voice"));
  // The getters have to look at the layout first. Reading a record table as a grid would take
  // descriptors and record bytes for keys and cells.
  EXPECT_EQ(file.findColumn(table, id("voice")), -1);
  EXPECT_EQ(file.findRow(table, 0), -1);
  EXPECT_EQ(file.getColumnKey(table, 0), nullptr);
  EXPECT_EQ(file.getRowKeyId(table, 0), 0u);
  EXPECT_EQ(file.getCell(table, 0, 0), nullptr);
  EXPECT_EQ(file.getInt(table, 0, 0), 0);
  EXPECT_EQ(file.getString(table, 0, 0), nullptr);
}

TEST_F(KeyedTables, SharedFileIsRelocatedOnce) {
  KeyedTableFile written = test::writeKeyedRecordFile(10, voiceTables());
  DbBinaryFile first;
  DbBinaryFile second;
  ASSERT_TRUE(write("database/voice.bin", written.bytes));
  first.load("database/voice.bin");
  second.load("database/voice.bin");
  // While the request is queued, asking does not use up the one true answer, so repeated calls go
  // on returning true.
  EXPECT_TRUE(first.isLoading());  // still queued
  EXPECT_TRUE(first.isLoading());
  settle();
  // Both requests were made before either was served, and they still end in one shared core, so
  // the texts must be relocated once for the core and not once for each file.
  EXPECT_EQ(first.handle().core(), second.handle().core());
  EXPECT_TRUE(first.isLoading());
  EXPECT_FALSE(first.isLoading());
  // After the handshake the answer stays false.
  EXPECT_FALSE(first.isLoading());

  // A later load of the ready file shares it too.
  DbBinaryFile third;
  // The helper writes the same bytes to disk again, but the path is already loaded, so the ready
  // core is handed out instead of a second copy.
  EXPECT_EQ(load(third, "database/voice.bin", written.bytes), LOAD_STATE_READY);
  EXPECT_EQ(third.handle().core(), first.handle().core());

  const std::uint8_t* data = first.handle().getData();
  // The base address plus the stored offset. A second relocation would have added the base again,
  // so an exact match proves a single pass.
  const std::uintptr_t expected = reinterpret_cast<std::uintptr_t>(data) + written.texts[0][1][1];
  // The other two files still hold the core, which keeps the data pointer valid for the checks
  // below. The released file itself no longer finds any table.
  first.release(false);
  EXPECT_EQ(first.findTable(id("voice")), nullptr);
  EXPECT_EQ(addressAt(data, written.fields[0][1][1]), expected);
  EXPECT_EQ(second.findTable(id("voice")), data + written.tables[0]);
  EXPECT_TRUE(third.hasRelocations());
}

TEST_F(KeyedTables, PlainCoreOfTheSamePathIsNoTable) {
  ASSERT_TRUE(write("database/enemy.bin", test::writeKeyedCellFile(6, {enemyGrid()}).bytes));
  // Must stay alive during the test: it holds the plain binary core under this path that the table
  // file runs into.
  LH_Binary binary;
  ASSERT_EQ(binary.loadSync("database/enemy.bin", 0), LOAD_STATE_READY);
  DbBinaryFile file;
  file.load("database/enemy.bin");
  // The path is taken by a core of another kind, so the table file ends up with none and gives the
  // neutral answers, even though the bytes on disk are a valid table.
  EXPECT_EQ(file.handle().core(), nullptr);
  EXPECT_EQ(file.findTable(id("enemy")), nullptr);
  EXPECT_EQ(file.getVersion(), 0);
}

}  // namespace
}  // namespace ovn
