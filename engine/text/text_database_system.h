#pragma once
// TextDatabaseSystem: the text database singleton. Every text the game
// shows is looked up in it by the name id of its key.
//
// Loading (requestLoad, then updateLoading once per frame until isLoaded):
// the language folder's "TarvisTextDB.bin" and "NGWordList.json", the tag
// conversion table "resource/common/parameter/text/tag_conversion_table.csv",
// the button sheet and cyber circle textures; the game's tags are made and
// registered with TextTagHelper (when the registry exists). Downloadable
// content adds its text files in front of the others (loadDlcText), so its
// texts override the main file's. A file that fails to load, or whose
// header, entry table or strings do not lie inside it, is dropped.
//
// A found text runs through TextRecord::process (the conversion table, the
// registered tags, the script parse); getters copy the processed text out.
// What the database reads of the game (hero terms, item values, the HUD
// texture loader) comes through TextGameQueries, which the game installs at
// start-up; without them those getters answer empty.
//
// Text file (little-endian): a 28-byte header {u32 -, u32 entry count N,
// i32 entry table, key pool, voice pool, third pool, text pool offsets},
// then N 64-byte entries sorted by key id {u32 key offset, u32 voice offset,
// u32 third offset, u32 text offset, u32 key id, ..., i16 character id at
// 40, ...}; keys are NUL-terminated bytes, texts NUL-terminated UTF-16.
//
// Threads: created and destroyed by the boot and the shutdown on MainThread;
// loaded, files added and looked up from the thread that walks the task
// tree. No lock; the loads run on the loader threads and are only polled.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace ovn {

class DbBinaryFile;
class LH_Binary;
class LH_Json;
class Texture;
class TextRecord;

// One text file held by the database: its load handle (or a copy of bytes
// handed over), the seven header words and its state (1 requested, 2 loaded
// and not checked, 3 ready).
struct TextDbFile {
  static constexpr std::uint32_t kHeaderSize = 28;
  LH_Binary* handle = nullptr;  // owned; null for handed-over bytes
  bool ownsBytes = false;       // bytes is a tagged copy owned by the file
  const std::uint8_t* bytes = nullptr;
  std::uint64_t size = 0;
  std::uint32_t header[7] = {};
  std::int32_t state = 1;
  // Made when the file becomes ready (one tagged block, owned): the entries'
  // stored key ids in table order, per entry whether its key string hashes
  // to its stored id, and an open-addressed table of {key id, entry index}
  // (kIdShared for an id stored more than once). A lookup hashes no key and
  // walks no 64-byte entry; an id stored once is found in the table, the
  // others by the binary search. Beside them, for the search by key name: a
  // table of the same size of {name hash, first entry index} and, per entry,
  // the next entry of its name hash (kIdEmpty at the end), in table order.
  // The name hash is the name id of the key's first 256 bytes, the part a
  // key name is compared by.
  static constexpr std::uint32_t kIdEmpty = 0xFFFFFFFFu;
  static constexpr std::uint32_t kIdShared = 0xFFFFFFFEu;
  std::uint32_t* keyIds = nullptr;
  const std::uint8_t* keyVerified = nullptr;
  const std::uint32_t* idSlots = nullptr;
  std::uint32_t idSlotMask = 0;
  const std::uint32_t* nameSlots = nullptr;
  const std::uint32_t* nameNext = nullptr;

  std::uint32_t entryCount() const { return header[1]; }
  // Entry i (below entryCount) of the entry table.
  const std::uint8_t* entry(std::uint32_t i) const;
  // The entry's key, NUL-terminated inside the file (checked when ready).
  const char* keyOf(const std::uint8_t* entry) const;
  // The entry's voice id, NUL-terminated inside the file; "" when it is not.
  const char* voiceOf(const std::uint8_t* entry) const;
  // The entry's text: its first byte and its length in UTF-16 units (the
  // bytes may be unaligned; checked when ready).
  const std::uint8_t* textOf(const std::uint8_t* entry, std::uint64_t& units) const;
};

// What the database reads of the game; any may be null.
struct TextGameQueries {
  // The hero's encyclopedia term number of index 0..7.
  std::int32_t (*encyclopediaTerm)(std::int32_t hero, std::int32_t index) = nullptr;
  // The item's preview value at index (0 outside its list).
  std::int32_t (*itemPreviewValue)(std::int32_t item, std::int32_t index) = nullptr;
  // The item's name text id, 0 for none.
  std::uint32_t (*itemNameTextId)(std::int32_t item) = nullptr;
  // Starts loading a HUD texture by name, its extension forced to ".dds".
  void (*loadHudTexture)(const char* name, Texture& texture) = nullptr;
};

class TextDatabaseSystem {
public:
  static constexpr const char* kMainFile = "TarvisTextDB.bin";
  static constexpr const char* kNgWordFile = "NGWordList.json";
  static constexpr const char* kTagTablePath = "resource/common/parameter/text/tag_conversion_table.csv";
  static constexpr const char* kButtonSheet = "ui_com_keyhelp_win_00_00.dds";
  static constexpr const char* kCyberCircle = "ui_com_circle_cyber_00_00.dds";
  // Files larger than these are refused unread.
  static constexpr std::uint64_t kMaxTextFileSize = 32ull << 20;
  static constexpr std::uint64_t kMaxTagTableSize = 1ull << 20;
  // NG words hold fewer units than this.
  static constexpr std::uint32_t kMaxNgWordUnits = 63;

  // Creates the singleton when absent (tag "TextDatabaseSystem::instance_",
  // heap 0); returns it (null when memory is exhausted).
  static TextDatabaseSystem* createInstance();
  static void destroyInstance();
  // The singleton, or null before creation and after destruction.
  static TextDatabaseSystem* instance();
  // Kept across instances; the game installs them at start-up.
  static void installGameQueries(const TextGameQueries& queries);
  // The game's 18 tags made and registered with TextTagHelper in their
  // order (fade and ruby replacing the system ones); nothing without the
  // registry. Loading does it when it starts.
  static void registerGameTags();

  // ---- loading ---------------------------------------------------------------
  void requestLoad() { loadState_ = 1; }
  // One step of loading (nothing in state 0 or 3).
  void updateLoading();
  // loadState 3 and no downloadable text loading. A database that was never
  // asked to load counts as loaded (it holds what addLoadedFile gave it).
  bool isLoaded() const { return (loadState_ == 3 || loadState_ == 0) && dlcState_ == 3; }
  bool isLoading() const { return !isLoaded(); }
  std::int32_t loadState() const { return loadState_; }
  // One step of loading package number's texts when table's "DATA" table
  // says TEXT_EXIST 1; true when no such load is (or remains) in progress.
  bool loadDlcText(const DbBinaryFile* table, std::int32_t number);
  // Moves the files on (state 1 -> 2 -> 3, dropping failed and bad files);
  // true while any is not ready.
  bool updateFiles();

  // Takes a copy of a text file's bytes and appends it to the file list
  // once it passes the checks of a loaded file (false otherwise).
  bool addLoadedFile(const std::uint8_t* bytes, std::uint64_t size);
  std::uint32_t fileCount() const { return files_.count(); }
  std::uint32_t getEntryCount() const { return entryCount_; }

  // ---- lookup ----------------------------------------------------------------
  // The entry of keyId: the first file, in list order, whose binary search
  // finds an entry with that key id and a key string of that name id (a
  // stored id without its string goes on in the lower half). Both outputs
  // are -1 when nothing is found.
  bool findEntry(std::uint32_t keyId, std::int32_t& fileIndex, std::int32_t& entryIndex) const;
  // Binds and processes record for keyId and answers true; when no file
  // holds the key, makes it the dummy record and answers false, and once
  // the files have loaded that is a draw error ("DrawError: text 0x<id> has
  // no entry", draw_error.h).
  bool getTextRecord(TextRecord& record, std::uint32_t keyId) const;
  // The same without processing: the record reads its entry (source text,
  // values, key and voice names) and its processed texts stay empty.
  bool bindTextRecord(TextRecord& record, std::uint32_t keyId) const;
  bool fetchTextRecord(TextRecord& record, std::uint32_t keyId) const { return getTextRecord(record, keyId); }
  bool lookupTextRecord(TextRecord& record, std::uint32_t keyId) const { return getTextRecord(record, keyId); }
  // TextRecord::process with text instead of the entry's.
  void setRecordText(TextRecord& record, const char16_t* text) const;
  // getTextRecord of the found key's "%s_f" form; false (record untouched)
  // when keyId is missing or the formed key would not fit 127 characters.
  bool getTextRecordF(TextRecord& record, std::uint32_t keyId) const;
  bool hasText(std::uint32_t keyId) const;
  // The draw error of a text a screen asks for and no file holds ("text
  // <keyName> has no entry", or by its id without a name); nothing while
  // the files still load. For readers that test hasText before they ask.
  void reportMissingText(std::uint32_t keyId, const char* keyName) const;
  // The stored UTF-16 text of keyId's entry, as TextRecord::getSourceText
  // gives it, appended to out; false, out untouched, when no file holds the
  // key. No record is made: a caller reading many texts keeps out's buffer.
  bool appendSourceText(std::uint32_t keyId, std::u16string& out) const;
  // Entry n counted over all files in list order; null outside.
  const char* getKeyByIndex(std::int32_t n) const;
  // The voice id of the first entry whose key equals key (over at most 256
  // characters); null when none does.
  const char* findVoiceIdByKey(const char* key) const;

  // ---- getters (each replaces out) ------------------------------------------
  // The processed text ("DUMMY TEXT" when missing); unless plain, a text
  // with the player's name is wrapped in "<olfont>" .. "</olfont>".
  void getString(std::uint32_t keyId, SimpleStringWide& out, bool plain) const;
  // The text after the conversion table, tags kept; empty when missing.
  void getRawString(std::uint32_t keyId, SimpleStringWide& out) const;
  void getTextCopy(std::uint32_t keyId, SimpleStringWide& out) const;
  // The character names; empty when missing.
  void getCharaNameShort(std::int32_t charaId, SimpleStringWide& out, bool plain = false) const;
  void getCharaNameLong(std::int32_t charaId, SimpleStringWide& out, bool plain = false) const;
  void getDayText(std::int32_t day, SimpleStringWide& out) const;
  void getMapName(std::int32_t map, SimpleStringWide& out) const;
  void getHeroParamText(std::int32_t n, SimpleStringWide& out) const;
  void getEncyclopediaTitle(std::int32_t hero, std::int32_t index, SimpleStringWide& out) const;
  void getEncyclopediaInfo(std::int32_t hero, std::int32_t index, SimpleStringWide& out) const;
  void getPreviewMessage(std::int32_t item, std::int32_t index, SimpleStringWide& out) const;
  // Class names of index 0..7; out unchanged for other indexes.
  void getClassName(std::int32_t index, SimpleStringWide& out) const;
  static std::uint32_t getClassNameKey(std::int32_t index);
  // The second text (when secondTextId is not 0) followed by the item's
  // name; out unchanged when the item has no name text.
  void getItemName(std::int32_t item, std::uint32_t secondTextId, SimpleStringWide& out) const;
  // "SYS_COMMON_date" with its first "[year]", "[month]" and "[day]"
  // filled from the save data's 16-byte time stamp (u16 year at 0, day at
  // 2, month at 4).
  void replaceDatePlaceholders(const std::uint8_t* timeStamp, SimpleStringWide& out) const;

  // "SYS_PN_char_name_short_%04d" of charaId into buffer (cut to size - 1
  // characters); charaId -1 gives the key of 9999; the plain form keeps -1.
  // Nothing for a null buffer or size 0.
  static void formatCharaNameKey(std::int32_t charaId, char* buffer, std::size_t size);
  static void formatCharaNameKeyPlain(std::int32_t charaId, char* buffer, std::size_t size);
  bool charaNameHasPlayerName(std::int32_t charaId) const;

  // The button sheet the emoticon tags draw from (null before creation).
  const Texture* buttonSheet() const { return buttonSheet_; }

  // ---- text services ---------------------------------------------------------
  static bool isJapanese();
  // An NG word occurs in text: as written, with full-width ASCII forms
  // folded, or also lower-cased.
  bool containsNgWord(const SimpleStringWide& text) const;
  std::uint32_t ngWordCount() const { return ngWords_.count(); }
  // Every conversion pair, in table order, replaced all through text. A
  // table whose pairs each lengthen the text by a factor (one unit to 63,
  // then each of those to 63...) would reach gigabytes: once the text is
  // longer than kMaxConvertedUnits the later pairs are not applied. A table
  // of many pairs over a long text (each pair reads it, and pairs undoing
  // each other replace all of it in turn) would take seconds: the pairs
  // together make at most kMaxConversionReplacements replacements, and a
  // pair is applied only while the lengths of the text the pairs read add
  // up to kMaxConversionReads units or fewer.
  void applyTagConversion(SimpleStringWide& text) const;
  static constexpr std::uint64_t kMaxConvertedUnits = 1u << 16;
  static constexpr std::uint64_t kMaxConversionReplacements = 1u << 15;
  static constexpr std::uint64_t kMaxConversionReads = 1u << 22;
  std::uint32_t tagConversionCount() const { return tagConversions_.count(); }
  // The parsers of the two loaded files (public for tests and fuzzing): the
  // NG words of a JSON root (stopping at the first bad element), and the
  // pairs of a conversion table in code page 932 (a row whose replacement
  // holds its pattern is refused: replacing it would never end).
  void readNgWords(const void* jsonRoot);
  void readTagConversions(const char* bytes, std::int32_t size);

  // Removes the span from the first "{" through the first "}" after it,
  // both included, again and again until either is missing.
  static void removeBraces(SimpleStringWide& text);
  static void removeBraces(std::u16string& text);
  // The same for "<" through ">".
  static void removeTags(SimpleStringWide& text);
  // Whether text contains part (a null or empty part: false); text is
  // emptied either way.
  static bool containsAndClear(SimpleStringWide& text, const char16_t* part);

  // The name alias table: kNameAliasCount entries {hero text value, name
  // key id}, empty (id 0) until set; an index outside it is ignored.
  static constexpr std::uint32_t kNameAliasCount = 8;
  void setNameAlias(std::uint32_t index, std::int32_t heroTextValue, std::uint32_t nameKeyId);
  // The name key id of the first entry of that hero text value; 0 when none.
  std::uint32_t findNameAlias(std::int32_t heroTextValue) const;

  // Counts up whenever the texts that hold name tags must be rebuilt (the
  // game task, when a save record becomes current).
  std::uint32_t changeCounter() const { return changeCounter_; }
  void incrementChangeCounter() { ++changeCounter_; }
  // Counts up, process-wide, whenever what findEntry can answer may change:
  // a database made or destroyed, a file added, made ready or dropped (so a
  // load, an unload and a language switch); also when a conversion table is
  // read. A caller that caches answers of findEntry, or lines counted after
  // the table, keeps this value beside them and drops them when it moves on.
  // Never 0. Read and bumped on any thread (atomic).
  static std::uint32_t entriesChangeCounter();

private:
  struct Conversion {
    SimpleStringWide pattern;
    SimpleStringWide replacement;
  };

  TextDatabaseSystem();
  ~TextDatabaseSystem();
  TextDatabaseSystem(const TextDatabaseSystem&) = delete;
  TextDatabaseSystem& operator=(const TextDatabaseSystem&) = delete;

  void startLoading();
  void finishLoading();
  void appendFile(const char* path, bool front);
  void dropFile(std::uint32_t index);
  void recount();
  static void bumpEntriesChangeCounter();
  // getString's wrap rule over a processed record.
  static void copyText(const TextRecord& record, SimpleStringWide& out, bool plain);
  // bindTextRecord; with report, a missing key is a draw error named by
  // keyName when it is given, by its id otherwise.
  bool bindRecord(TextRecord& record, std::uint32_t keyId, const char* keyName, bool report) const;
  void getByFormat(SimpleStringWide& out, bool plain, bool emptyWhenMissing, const char* format,
                   std::int32_t value) const;

  std::int32_t loadState_ = 0;
  std::int32_t dlcState_ = 3;
  SimpleVector<TextDbFile> files_;
  LH_Json* ngWordHandle_ = nullptr;
  SimpleVector<SimpleStringWide> ngWords_;
  Texture* buttonSheet_ = nullptr;
  LH_Binary* tagTableHandle_ = nullptr;
  SimpleVector<Conversion> tagConversions_;
  Texture* cyberCircle_ = nullptr;
  std::uint32_t entryCount_ = 0;
  std::uint32_t changeCounter_ = 0;
  struct NameAlias {
    std::int32_t heroTextValue = 0;
    std::uint32_t nameKeyId = 0;
  };
  NameAlias nameAliases_[kNameAliasCount];
  char folder_[256] = {};
};

}  // namespace ovn
