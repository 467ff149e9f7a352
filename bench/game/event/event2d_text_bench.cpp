// The 2D events' text work of a frame. Stage-direction typing: for each of
// 100 pages of 200 UTF-16 units (Latin words over several lines, a
// "<center>" line in every fifth and a "<wait_return>" mark in the middle),
// countTextChars of the page's plain text and computeCursorPos of its raw
// text behind its last character, in the stage-direction window over the
// sample layouts with a bitmap font of the ASCII characters; beside
// HarfBuzz shaping the same plain lines with FreeType's advances (DejaVu
// Sans, hb-ft), counting the glyphs and summing the last line's advances.
// The ratio reports ours / peer (the target is at most 2; it decides
// whether the laid-out lines are cached).
//
// The message backlog's refill: a full log of 300 lines (speaker lines of
// two text lines, plain lines shown in part, placeholder lines naming a
// character in colour) over the backlog's sample layouts, its rows refilled
// with the cursor on each line in turn (the twelve rows' texts, names,
// heights and places, as a cursor move refills them), and the 300 lines'
// row texts built one after another.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/latin_shaper.h"
#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "game/event/view/d2a_togaki_message.h"
#include "platform/file/file.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace {

constexpr int kPages = 100;
constexpr std::size_t kPageUnits = 200;

struct Page {
  ovn::SimpleStringWide raw;
  ovn::SimpleStringWide plain;
  // The characters the page shows: the cursor stands behind the last.
  std::int32_t shown = 0;
  // The plain text's lines, for the peer.
  std::vector<std::u16string> lines;
};

struct Pages {
  Pages() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Font::create();
    ovn::Font* font = ovn::Font::getInstance();
    font->findOrCreateFont(1, false);
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    font->loadGlyphFile(1, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    ovn::TextDatabaseSystem::registerGameTags();
    ovn::test::addTalkLayoutMemoryFiles();
    view = vask::D2aTogakiMessage::createInstance(&root, 0);
    for (int i = 0; i < 100 && view && !view->isActive(); ++i) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(&root);
    }
    if (!view || !view->textMessage()) return;

    const char* words[] = {"the", "gate", "opens", "and", "a", "cold", "wind", "crosses", "the", "square"};
    for (int p = 0; p < kPages; ++p) {
      std::u16string text;
      std::u16string line;
      int word = p;
      while (text.size() < kPageUnits) {
        const std::string w = words[word++ % 10];
        if (line.size() + w.size() + 1 > 40) {
          text += (p % 5 == 0 && text.empty() ? u"<center>" + line + u"</center>" : line) + u"\n";
          line.clear();
        }
        if (!line.empty()) line += u' ';
        line.append(w.begin(), w.end());
        if (text.size() > kPageUnits / 2 && text.find(u"<wait_return>") == std::u16string::npos) {
          text += line + u"<wait_return>";
          line.clear();
        }
      }
      text += line;
      text.resize(kPageUnits);
      ovn::TextRecord record;
      record.process(text.c_str());
      Page page;
      page.raw = record.getRawText();
      page.plain = record.getText();
      page.shown = static_cast<std::int32_t>(view->countTextChars(page.plain));
      std::u16string plain = page.plain.c_str();
      for (std::size_t from = 0; from <= plain.size();) {
        const std::size_t end = plain.find(u'\n', from);
        page.lines.push_back(plain.substr(from, end == std::u16string::npos ? std::u16string::npos : end - from));
        if (end == std::u16string::npos) break;
        from = end + 1;
      }
      pages.push_back(page);
    }
  }
  ~Pages() {
    root.destroyChildren();
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // The page's glyphs counted and its last line's advances summed.
  float peerPage(const Page& page, unsigned int& glyphs) {
    float x = 0.0f;
    glyphs = 0;
    for (const std::u16string& line : page.lines) {
      const unsigned int count = shaper.shape(line);
      glyphs += count;
      x = 0.0f;
      for (unsigned int g = 0; g < count; ++g) x += shaper.advance(g);
    }
    return x;
  }

  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::D2aTogakiMessage* view = nullptr;
  std::vector<Page> pages;
  ovn::bench::LatinShaper shaper{ovn::test::kTogakiTextSize};
};

void BM_TogakiFrameBesideHarfBuzz(benchmark::State& state) {
  Pages t;
  if (!t.view || !t.view->textMessage()) {
    state.SkipWithError("the stage-direction window did not load");
    return;
  }
  if (!t.shaper.ready()) {
    state.SkipWithError("DejaVu Sans (fonts-dejavu-core) is missing");
    return;
  }
  float at[2] = {};
  std::uint64_t shown = 0;
  float peerX = 0.0f;
  std::uint64_t peerGlyphs = 0;
  ovn::bench::sideBySide(
      state, 2,
      [&] {
        for (const Page& page : t.pages) {
          shown += t.view->countTextChars(page.plain);
          t.view->computeCursorPos(page.shown, page.raw, at);
        }
        benchmark::DoNotOptimize(at);
        benchmark::DoNotOptimize(shown);
      },
      [&] {
        for (const Page& page : t.pages) {
          unsigned int glyphs = 0;
          peerX += t.peerPage(page, glyphs);
          peerGlyphs += glyphs;
        }
        benchmark::DoNotOptimize(peerX);
        benchmark::DoNotOptimize(peerGlyphs);
      });
  unsigned int glyphs = 0;
  state.counters["chars"] = t.view->countTextChars(t.pages[1].plain);
  state.counters["peer glyphs"] = static_cast<double>((t.peerPage(t.pages[1], glyphs), glyphs));
  t.view->computeCursorPos(t.pages[1].shown, t.pages[1].raw, at);
  state.counters["cursor x"] = at[0];
}
BENCHMARK(BM_TogakiFrameBesideHarfBuzz)->Unit(benchmark::kMillisecond);

// A backlog dialog over its layouts and a text database, holding 300 lines.
struct FullLog {
  FullLog() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::backlogLayoutFiles(true)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "B_SPEAKER", .text = u"A line of the story that runs on<br>over a second line.", .charaId = 5,
         .voice = "V_BENCH_0001"},
        {.key = "B_PLAIN", .text = u"<color/RED>Narration</color> shown a part at a time, {face=1}with a tag."},
        {.key = "B_NAMES", .text = u"[chara_name] joins the squad of [target_name]: [num] left."},
        {.key = "B_NAME", .text = u"Ann"},
        {.key = "SYS_PN_char_name_short_0005", .text = u"Hero"},
    });
    texts->addLoadedFile(file.data(), file.size());
    dialog = new ("D2aBacklogDialog") vask::D2aBacklogDialog(&root);
    for (int i = 0; i < 200 && dialog->updateLoading(); ++i) ovn::Loader::getInstance()->update();
    const auto id = [](const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); };
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(vask::D2aBacklogDialog::kCapacity); ++i) {
      vask::message::messageData line;
      line.code = vask::D2aBacklogDialog::kCodeLine;
      if (i % 3 == 0) {
        line.data.intsA.push(id("B_SPEAKER"));
        line.data.intsB.push(1);
        line.data.intsB.push(5);
      } else if (i % 3 == 1) {
        line.data.intsA.push(id("B_PLAIN"));
        line.data.intsB.push(2);
        line.data.intsB.push(40);
      } else {
        for (std::int32_t v : {id("B_NAMES"), id("B_NAME"), id("B_NAME"), i}) line.data.intsA.push(v);
        for (std::int32_t v : {5, 0, 1, 1, 2, 3, 0}) line.data.intsB.push(v);
      }
      dialog->onMessage(line);
    }
    dialog->open(true);
  }
  ~FullLog() {
    root.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::D2aBacklogDialog* dialog = nullptr;
};

void BM_BacklogRefill300(benchmark::State& state) {
  FullLog log;
  if (!log.dialog->isLoaded() || log.dialog->list().itemCount() == 0) {
    state.SkipWithError("the backlog's rows did not load");
    return;
  }
  vask::D2aBacklogList& list = log.dialog->list();
  const std::int32_t count = static_cast<std::int32_t>(log.dialog->log().count());
  for (auto _ : state) {
    for (std::int32_t n = 0; n < count; ++n) list.placeCursor(n);
    benchmark::DoNotOptimize(list.firstShown());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BacklogRefill300)->Unit(benchmark::kMillisecond);

void BM_BacklogRowTexts300(benchmark::State& state) {
  FullLog log;
  ovn::SimpleStringWide text;
  for (auto _ : state) {
    for (const vask::BacklogEntry& entry : log.dialog->log()) {
      benchmark::DoNotOptimize(vask::buildBacklogRowText(entry, text));
    }
  }
  state.SetItemsProcessed(state.iterations() * log.dialog->log().count());
}
BENCHMARK(BM_BacklogRowTexts300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
