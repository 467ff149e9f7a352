// The event picture database: the script's pictures (incomplete ones
// skipped, values converted, values that are no table passed over), the
// costume pictures added after it, the lookups, and scripts that fail to
// load, fail to run or never end.

#include "game/database/event_texture_database.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/script/script_system.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/event_texture_script_writer.h"
#include "tests/support/lua_chunk_writer.h"

namespace vask {
namespace {

using test::eventPicture;
using test::EventPictureCharacter;
using test::eventTextureScript;

// The database gets its entries by running a Lua script, so a script system has to exist before
// its load step runs. The fixture owns that system, while the tests create the database and, where
// they need one, the costume manager.
class EventTextureDatabaseTest : public test::DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
    // script system.
    ASSERT_NE(ovn::ScriptSystem::getInstance(), nullptr);
  }
  void TearDown() override {
    // Teardown reverses the set-up: the database and the costume manager go while the script
    // system still exists, and the base fixture goes last. Some tests have destroyed both by now
    // or made no costume manager, so these calls also run with no instance there.
    EventTextureDatabase::destroyInstance();
    CostumeManager::destroyInstance();
    ovn::ScriptSystem::destroy();
    DatabaseFixture::TearDown();
  }

  // Registers the script under the path the database loads from, so it has to be called before the
  // load starts. The length is passed along because some sources hold zero bytes, such as the case
  // of 64 zeros, and would end early if they were taken as a C string.
  void addScript(const std::string& source) {
    platform::file::addMemoryFile(EventTextureDatabase::kPath, source.data(), source.size());
  }
  // Creates the database and runs its load step once a frame until it has
  // finished (this database answers true then).
  EventTextureDatabase* loadDatabase() {
    EventTextureDatabase* db = EventTextureDatabase::createInstance();
    // The bound turns a load that never finishes into a test failure instead of a hang. With a
    // null database the loop runs zero times and the failure below is reported as well.
    for (int frame = 0; frame < 1000 && db; ++frame) {
      if (db->updateLoading()) return db;
      settle();
    }
    // An ASSERT cannot be used here because it returns without a value, so the failure is recorded
    // and the pointer is still handed back.
    ADD_FAILURE() << "the load step never finished";
    return db;
  }
  // Copies the names into standard strings, so a test can compare a whole list, order included, in
  // one check and gtest can print both sides.
  static std::vector<std::string> names(const ovn::SimpleVector<ovn::SimpleString>& list) {
    std::vector<std::string> out;
    for (const ovn::SimpleString& name : list) out.emplace_back(name.c_str());
    return out;
  }
};

TEST_F(EventTextureDatabaseTest, ScriptsThatFailEndInStateThreeAndMiss) {
  // A complete picture comes first in the scripts built on this text, and the error follows it.
  // The entry count of 0 checked below therefore shows that nothing defined before the error is
  // kept.
  const std::string table = eventTextureScript({{1, {eventPicture("0", 1, "body")}, {}}});
  // The two loops test different things: in the second one pcall catches the error raised inside
  // it, so the limit has to end a script that swallows its errors. In the case of 200,000 pictures
  // the list refers to one Lua table again and again, so the picture itself is stored once while
  // the list asks for 200,000 entries.
  const struct {
    const char* what;
    std::string script;  // empty: no file at all
    const char* notice;  // a part of the notice that says why
  } cases[] = {
      {"syntax error", table + "this is not lua", "near"},
      {"runtime error after the table", table + "error('late')", "late"},
      {"endless loop", table + "while true do end", "instruction limit reached"},
      {"loop that catches its errors", table + "while true do pcall(function() while true do end end) end",
       "instruction limit reached"},
      {"precompiled chunk", ovn::test::compileLuaChunk(table), "binary chunk"},
      {"io and os are absent", "EVENT_TEXTURE_DATABASE = { CH001 = io.open('x') }", "'io'"},
      {"one picture listed 200,000 times",
       "local p = { BODY_ID = '0', TYPE_ID = 1, FILE_NAME = 'f', EYE_OPEN = '', EYE_HALF = '', EYE_CLOSE = '',\n"
       "  LIP_OPEN = '', LIP_HALF = '', LIP_CLOSE = '' }\n"
       "local list = {} for i = 1, 200000 do list[i] = p end\n"
       "EVENT_TEXTURE_DATABASE = { CH001 = { EVENT_2D_BODY = list } }\n",
       "tables could not be read"},
      {"a heap beyond its limit", "local t = {} for i = 1, 1e7 do t[i] = i end", "not enough memory"},
      {"missing file", "", "LoadError"},
      // A script without the database's table holds none: a file of zeros.
      {"no database table", "local x = 1", "tables could not be read"},
      {"zeros", std::string(64, '\0'), "TEXTURE_DATABASE.lua"},
  };
  // Searches the whole error list for a fragment, so neither the number nor the order of the
  // notices matters. A null list counts as having no notice.
  auto hasNotice = [](const char* part) {
    ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (std::string(list->entry(i)->text).find(part) != std::string::npos) return true;
    }
    return false;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh loader and error list: a failed file's core would be shared.
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    // loader_ belongs to the base fixture and would otherwise still point at the loader destroyed
    // above.
    loader_ = ovn::Loader::getInstance();
    CostumeManager::createInstance();
    // After a script that loads, a flagged costume like this one adds its picture to the database,
    // as LookupsAndCostumePictures shows. Here it must add nothing.
    CostumeEntry costume;
    std::snprintf(costume.idText, sizeof(costume.idText), "ch001_c01");
    costume.flags = CostumeManager::kFlagEventPictures;
    costume.eventPictures.push({ovn::SimpleString("costume_body"), 0});
    CostumeManager::getInstance()->addEntry(1, costume);
    if (!c.script.empty()) addScript(c.script);

    EventTextureDatabase* db = EventTextureDatabase::createInstance();
    ASSERT_NE(db, nullptr);
    // Before the load step has finished every lookup misses.
    EXPECT_TRUE(db->isLoading());
    // 1 is the answer when nothing matches; a loaded database gives the same for an unknown body
    // id.
    EXPECT_EQ(db->valueOf(0), 1);
    // The key aims at the picture that the shared table text defines, character 1 with type 1. A
    // miss thus comes from the state of the database and not from a wrong question.
    EventTextureKey key;
    key.chara = 1;
    key.matchTypeId = 1;
    EXPECT_EQ(db->findTexture(key), nullptr);
    ovn::SimpleVector<ovn::SimpleString> list;
    // The one name put in beforehand shows that a refused collect leaves the caller's list alone.
    // A collect that succeeds replaces the content instead, even when it finds nothing.
    list.push(ovn::SimpleString("kept"));
    EXPECT_FALSE(db->collectByChara(1, list));
    ASSERT_EQ(list.count(), 1u);

    db = loadDatabase();
    EXPECT_EQ(db->state(), EventTextureDatabase::kStateFailed);
    EXPECT_FALSE(db->isLoading());
    // A failed load counts as finished: further calls keep answering true and do not start it
    // again.
    EXPECT_TRUE(db->updateLoading());
    EXPECT_EQ(db->entryCount(), 0u);  // nor the costume's pictures
    EXPECT_EQ(db->valueOf(0), 1);
    EXPECT_EQ(db->findTexture(key), nullptr);
    EXPECT_FALSE(db->collectByChara(1, list));
    EXPECT_EQ(list.count(), 1u);

    EXPECT_TRUE(hasNotice(c.notice));

    EventTextureDatabase::destroyInstance();
    CostumeManager::destroyInstance();
    // Without this the case of the missing file would still find the script of the case before it.
    platform::file::clearMemoryFiles();
  }
}

TEST_F(EventTextureDatabaseTest, ReadsCompletePicturesOnly) {
  std::vector<EventPictureCharacter> characters;
  // A character with two empty lists gives no entry and does not stop the reading.
  characters.push_back({1, {}, {}});
  // The face picture gives a text where a number is wanted, a number where a text is wanted, an
  // empty text and a table. All its fields are present, so it counts as complete; the second body
  // picture is dropped because a field is absent.
  characters.push_back({5,
                        {eventPicture("0", 3, "ch005_a"), eventPicture("0", 4, "ch005_b").without("LIP_HALF"),
                         eventPicture("00", 5, "ch005_c")},
                        {eventPicture("ch005_c01", 2, "ch005_face")
                             .with("TYPE_ID", "'7'")
                             .with("FILE_NAME", "12")
                             .with("EYE_HALF", "''")
                             .with("LIP_OPEN", "{}")}});
  // A character that is not asked for, and tables listed by name only.
  characters.push_back({18, {eventPicture("0", 1, "never")}, {}});
  // The statements appended below run after the generated table exists and can therefore add
  // shapes to it freely. The picture under EVENT_MESSAGE is complete, yet no entry is expected for
  // it, as lists of that name are not read.
  std::string script = eventTextureScript(characters);
  // Values that are no table are passed over and reading goes on.
  script +=
      "EVENT_TEXTURE_DATABASE.CH002 = 'not a table'\n"
      "EVENT_TEXTURE_DATABASE.CH003 = { EVENT_2D_BODY = 'no list', EVENT_2D_FACE_BASE = { 5, false,\n"
      "  { BODY_ID = 0, TYPE_ID = 9, FILE_NAME = 'ch003', EYE_OPEN = 'e', EYE_HALF = 'e', EYE_CLOSE = 'e',\n"
      "    LIP_OPEN = 'l', LIP_HALF = 'l', LIP_CLOSE = 'l' } },\n"
      "  EVENT_MESSAGE = { { BODY_ID = '0', TYPE_ID = 1, FILE_NAME = 'message', EYE_OPEN = '', EYE_HALF = '',\n"
      "    EYE_CLOSE = '', LIP_OPEN = '', LIP_HALF = '', LIP_CLOSE = '' } } }\n";
  addScript(script);
  EventTextureDatabase* db = loadDatabase();
  // Odd values inside the table do not fail the load; they cost at most the picture or list they
  // stand in.
  ASSERT_EQ(db->state(), EventTextureDatabase::kStateReady);

  const struct {
    std::int32_t chara;
    std::int32_t kind;
    const char* body;
    // The text "0" has the id 0, while "00" is hashed with crc32 like a costume name.
    std::uint32_t bodyId;
    std::int32_t type;
    const char* file;
    // The extension is added even to an empty text, so an empty EYE_HALF reads as ".dds" and not
    // as an empty name.
    const char* eyeHalf;
    const char* lipOpen;
  } expected[] = {
      // Characters are read in number order. A number as BODY_ID reads as
      // its text "0".
      {3, 1, "0", 0, 9, "ch003.dds", "e.dds", "l.dds"},
      // Element 2 of CH005's bodies lacks LIP_HALF: no entry.
      {5, 0, "0", 0, 3, "ch005_a.dds", "ch005_a_eye_half.dds", "ch005_a_lip_open.dds"},
      {5, 0, "00", ovn::crc32String("00"), 5, "ch005_c.dds", "ch005_c_eye_half.dds", "ch005_c_lip_open.dds"},
      // Converted values: "7" gives 7, 12 gives "12"; a table gives no text.
      {5, 1, "ch005_c01", ovn::crc32String("ch005_c01"), 7, "12.dds", ".dds", ".dds"},
  };
  // The loop below runs to the database's count and indexes expected with it, so the sizes have to
  // agree first.
  ASSERT_EQ(db->entryCount(), std::size(expected));
  for (std::uint32_t i = 0; i < db->entryCount(); ++i) {
    SCOPED_TRACE(i);
    const EventTextureInfo* entry = db->entryAt(i);
    const auto& e = expected[i];
    EXPECT_EQ(entry->key.chara, e.chara);
    EXPECT_EQ(entry->key.kind, e.kind);
    EXPECT_STREQ(entry->bodyText.c_str(), e.body);
    EXPECT_EQ(entry->key.bodyId, e.bodyId);
    EXPECT_EQ(entry->key.typeId, e.type);
    // For a picture from the script both type ids are the same; for one from a costume they can
    // differ.
    EXPECT_EQ(entry->key.matchTypeId, e.type);
    EXPECT_EQ(entry->key.state, 255);
    EXPECT_EQ(entry->key.textureKind, 0);
    EXPECT_STREQ(entry->fileName.c_str(), e.file);
    EXPECT_STREQ(entry->eyeHalf.c_str(), e.eyeHalf);
    EXPECT_STREQ(entry->lipOpen.c_str(), e.lipOpen);
  }
}

TEST_F(EventTextureDatabaseTest, LookupsAndCostumePictures) {
  CostumeManager* costumes = CostumeManager::createInstance();
  // Each costume gets the same three pictures, so what comes out depends on the flag and on the
  // script alone. The picture with the number 0 becomes a body entry with match type -1, and those
  // with 11 and 12 become face entries with that number as match type.
  auto addCostume = [&](std::int32_t chara, const char* idText, bool pictures) {
    CostumeEntry costume;
    std::snprintf(costume.idText, sizeof(costume.idText), "%s", idText);
    if (pictures) costume.flags = CostumeManager::kFlagEventPictures;
    costume.eventPictures.push({ovn::SimpleString((std::string(idText) + "_body").c_str()), 0});
    costume.eventPictures.push({ovn::SimpleString((std::string(idText) + "_face_a").c_str()), 11});
    costume.eventPictures.push({ovn::SimpleString((std::string(idText) + "_face_b").c_str()), 12});
    costumes->addEntry(chara, costume);
  };
  addCostume(7, "ch007_c02", true);   // 1 body and 2 face entries
  // The script gives this costume a single body picture and no face, and that is enough to leave
  // out all three pictures listed here.
  addCostume(7, "ch007_c01", true);   // described by the script: none
  addCostume(7, "ch007_c03", false);  // no event pictures: none

  addScript(eventTextureScript({{7,
                                 {eventPicture("0", 1, "ch007_body"), eventPicture("ch007_c01", 2, "ch007_c01_body")},
                                 {eventPicture("0", 1, "ch007_face")}}}));
  EventTextureDatabase* db = loadDatabase();
  ASSERT_EQ(db->state(), EventTextureDatabase::kStateReady);
  // Three entries come from the script and three from ch007_c02, which follow them from index 3
  // on.
  ASSERT_EQ(db->entryCount(), 6u);

  const std::uint32_t costume = ovn::crc32String("ch007_c02");
  const struct {
    std::int32_t kind;
    std::int32_t matchType;
    const char* file;
  } added[] = {{0, -1, "ch007_c02_body.dds"}, {1, 11, "ch007_c02_face_a.dds"}, {1, 12, "ch007_c02_face_b.dds"}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const EventTextureInfo* entry = db->entryAt(3 + i);
    EXPECT_EQ(entry->key.chara, 7);
    EXPECT_EQ(entry->key.bodyId, costume);
    EXPECT_STREQ(entry->bodyText.c_str(), "ch007_c02");
    EXPECT_EQ(entry->key.kind, added[i].kind);
    // The type id is -1 even for the faces, so the match type is what tells the two faces apart.
    EXPECT_EQ(entry->key.typeId, -1);
    EXPECT_EQ(entry->key.matchTypeId, added[i].matchType);
    EXPECT_STREQ(entry->fileName.c_str(), added[i].file);
    // A costume gives one file per picture and no eye or lip names. These stay empty, without the
    // extension that a script's empty text gets.
    EXPECT_STREQ(entry->eyeOpen.c_str(), "");
  }

  // findTexture: chara, kind, body id and match type id choose; the type id
  // of the question is not compared.
  const struct {
    std::int32_t chara, kind;
    std::uint32_t bodyId;
    // Texture kind 0 asks for the picture's own file, 2 for an eye file and 3 for a lip file. For
    // the last two the state picks open with 0, half with 1 and close with 2, so kind 3 with state
    // 1 gives ch007_face_lip_half.dds.
    std::int32_t matchType, typeId, textureKind;
    std::uint8_t state;
    // An empty text is a different answer from null: the entry was found but has no name to give,
    // as for state 3 or the lips of a costume picture.
    const char* expected;  // null: no entry matches
  } lookups[] = {
      {7, 0, 0, 1, 99, 0, 255, "ch007_body.dds"},
      {7, 0, 0, 1, -1, 2, 0, "ch007_body_eye_open.dds"},
      {7, 0, 0, 1, -1, 2, 2, "ch007_body_eye_close.dds"},
      {7, 1, 0, 1, -1, 3, 1, "ch007_face_lip_half.dds"},
      {7, 0, 0, 1, -1, 2, 3, ""},
      {7, 0, costume, -1, -1, 0, 255, "ch007_c02_body.dds"},
      {7, 0, costume, -1, -1, 3, 0, ""},
      {7, 1, costume, 12, -1, 0, 255, "ch007_c02_face_b.dds"},
      {7, 0, 0, 2, -1, 0, 255, nullptr},
      {8, 0, 0, 1, -1, 0, 255, nullptr},
      {7, 2, 0, 1, -1, 0, 255, nullptr},
  };
  for (const auto& l : lookups) {
    EventTextureKey key;
    key.chara = l.chara;
    key.kind = l.kind;
    key.bodyId = l.bodyId;
    key.matchTypeId = l.matchType;
    key.typeId = l.typeId;
    key.textureKind = l.textureKind;
    key.state = l.state;
    const char* found = db->findTexture(key);
    if (!l.expected) {
      EXPECT_EQ(found, nullptr) << l.chara << "/" << l.kind << "/" << l.matchType;
    } else {
      ASSERT_NE(found, nullptr) << l.expected;
      EXPECT_STREQ(found, l.expected);
    }
  }

  EXPECT_EQ(db->valueOf(0), 1);
  // valueOf gives the type id stored with a body id, here 2 from the script and -1 for the costume
  // below. As 1 is also the answer for an unknown id, a 1 does not prove that an entry exists.
  EXPECT_EQ(db->valueOf(ovn::crc32String("ch007_c01")), 2);
  EXPECT_EQ(db->valueOf(costume), -1);
  EXPECT_EQ(db->valueOf(ovn::crc32String("unknown")), 1);

  ovn::SimpleVector<ovn::SimpleString> list;
  ASSERT_TRUE(db->collectByCharaKind(7, list, 0));
  // Three body entries of character 7 (body 0, ch007_c01 and ch007_c02) give seven names each, 3 *
  // 7 = 21.
  EXPECT_EQ(list.count(), 21u);
  // The list still holds the 21 names from the call before; getting exactly seven shows that each
  // collect starts by emptying it.
  ASSERT_TRUE(db->collectByBody(7, list, 0, 0));
  EXPECT_EQ(names(list), (std::vector<std::string>{"ch007_body.dds", "ch007_body_eye_open.dds",
                                                   "ch007_body_lip_open.dds", "ch007_body_eye_half.dds",
                                                   "ch007_body_lip_half.dds", "ch007_body_eye_close.dds",
                                                   "ch007_body_lip_close.dds"}));
  ASSERT_TRUE(db->collectByBodyType(7, list, costume, 11, 1));
  // Missing names are added as empty texts, so an entry fills seven places whatever it holds and a
  // position keeps its meaning.
  EXPECT_EQ(names(list), (std::vector<std::string>{"ch007_c02_face_a.dds", "", "", "", "", "", ""}));
  // A character without entries is a success with an empty list, unlike the refusal of a database
  // that is not ready.
  ASSERT_TRUE(db->collectByChara(8, list));
  EXPECT_EQ(list.count(), 0u);
}

TEST_F(EventTextureDatabaseTest, CollectByCharaGivesSevenNamesPerEntry) {
  addScript(eventTextureScript({{2, {eventPicture("0", 1, "a")}, {eventPicture("0", 1, "b")}}}));
  EventTextureDatabase* db = loadDatabase();
  ovn::SimpleVector<ovn::SimpleString> list;
  // The body entry comes before the face entry. Within an entry the picture's own file is followed
  // by eye and lip in turn, for open, half and close.
  ASSERT_TRUE(db->collectByChara(2, list));
  EXPECT_EQ(names(list),
            (std::vector<std::string>{"a.dds", "a_eye_open.dds", "a_lip_open.dds", "a_eye_half.dds", "a_lip_half.dds",
                                      "a_eye_close.dds", "a_lip_close.dds", "b.dds", "b_eye_open.dds",
                                      "b_lip_open.dds", "b_eye_half.dds", "b_lip_half.dds", "b_eye_close.dds",
                                      "b_lip_close.dds"}));
  // The script's globals stayed in its own environment.
  lua_State* L = ovn::ScriptSystem::mainState();
  lua_getglobal(L, "EVENT_TEXTURE_DATABASE");
  EXPECT_TRUE(lua_isnil(L, -1));
  // lua_getglobal pushes a value even when the global is nil, so it has to be popped to leave the
  // shared stack as it was.
  lua_pop(L, 1);
}

}  // namespace
}  // namespace vask
