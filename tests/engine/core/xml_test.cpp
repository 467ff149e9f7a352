#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/xml_document.h"
#include "engine/core/xml_reader.h"
#include "tests/support/byte_writer.h"

namespace ovn {
namespace {

std::uint32_t size32(std::string_view text) { return static_cast<std::uint32_t>(text.size()); }

// A tree as one line: name[attr=value,...](children), 'text', !comment.
std::string dump(const XmlNode* node) {
  if (node->kind() == XmlNode::kText) return "'" + std::string(node->nodeText()) + "'";
  if (node->kind() == XmlNode::kComment) return "!" + std::string(node->nodeText());
  const auto* element = static_cast<const XmlElement*>(node);
  std::string out(element->name());
  if (!element->attributes().empty()) {
    out += '[';
    for (std::uint32_t i = 0; i < element->attributes().size(); ++i) {
      if (i) out += ',';
      out += std::string(element->attributes()[i]->name()) + "=" + std::string(element->attributes()[i]->value());
    }
    out += ']';
  }
  if (!element->children().empty()) {
    out += '(';
    for (std::uint32_t i = 0; i < element->children().size(); ++i) {
      if (i) out += ',';
      out += dump(element->children()[i]);
    }
    out += ')';
  }
  return out;
}

// The pull reader's nodes as "<name", "/>name", "</name", "text:...",
// "--comment", joined by " | "; "LOOP" when the walk does not end.
std::string walk(std::string_view text, std::int32_t encoding) {
  XmlReader reader(text.data(), size32(text), encoding);
  std::string out;
  std::uint64_t steps = 0;
  const std::uint64_t limit = 4 * static_cast<std::uint64_t>(text.size()) + 8;
  while (reader.hasMore()) {
    if (++steps > limit) return out + " LOOP";
    std::string node;
    switch (reader.kind()) {
      case XmlReader::kStartTag:
        node = "<" + reader.name();
        break;
      case XmlReader::kEndTag:
        node = (reader.selfClosing() ? "/>" : "</") + reader.name();
        break;
      case XmlReader::kText:
        node = "text:" + reader.text();
        break;
      case XmlReader::kComment:
        node = "--" + reader.comment();
        break;
      default:
        break;
    }
    if (!node.empty()) out += (out.empty() ? "" : " | ") + node;
    reader.next();
  }
  return out;
}

std::string tempPath(const char* name) {
  return testing::TempDir() + "ovn_xml_" + std::to_string(getpid()) + "_" + name;
}

std::string readFile(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

std::string nested(std::uint32_t depth) {
  std::string text;
  text.reserve(depth * 7);
  for (std::uint32_t i = 0; i < depth; ++i) text += "<a>";
  for (std::uint32_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// ------------------------------------------------------------ invalid input

TEST(XmlDomReader, RejectsTextsThatAreNotAWholeElement) {
  const char* cases[] = {
      "",       " <a/>",     "a<a/>",      "<?xml version=\"1.0\"?>", "<!DOCTYPE a>", "<a>",
      "<a",     "<a b=\"1",  "<a b",       "<a b=",                   "<a></a",       "<a><!-- x",
      "<a><b>", "<a><b></a>", "<a>text",
  };
  for (const char* text : cases) {
    XmlDomReader reader;
    EXPECT_FALSE(reader.parse(text, size32(text), true)) << text;
  }
  XmlDomReader reader;
  EXPECT_FALSE(reader.parse(nullptr, 10, false));
  EXPECT_EQ(reader.root(), nullptr);
}

TEST(XmlDomReader, FailedParseKeepsTheNodesMadeSoFar) {
  XmlDomReader reader;
  const std::string text = "<a><b x=\"1\"/><c>";
  EXPECT_FALSE(reader.parse(text.data(), size32(text), false));
  ASSERT_NE(reader.root(), nullptr);
  EXPECT_EQ(dump(reader.root()), "a(b[x=1],c)");

  // A new parse replaces the root; one that fails before the root is made leaves none.
  EXPECT_FALSE(reader.parse("x", 1, false));
  EXPECT_EQ(reader.root(), nullptr);
}

TEST(XmlDomReader, NestingBeyondTheLimitFailsCleanly) {
  XmlDomReader reader;
  const std::string deep = nested(100000);
  EXPECT_FALSE(reader.parse(deep.data(), size32(deep), false));
  std::uint32_t depth = 0;
  for (const XmlElement* e = reader.root(); e; e = e->childElement(0)) ++depth;
  EXPECT_EQ(depth, kXmlMaxDepth);

  const std::string atLimit = nested(kXmlMaxDepth);
  EXPECT_TRUE(reader.parse(atLimit.data(), size32(atLimit), false));
  const std::string overLimit = nested(kXmlMaxDepth + 1);
  EXPECT_FALSE(reader.parse(overLimit.data(), size32(overLimit), false));
}

TEST(XmlReader, EveryWalkEnds) {
  const char* cases[] = {"<",    "</",   "<--",     "<a",         "<a/",     "--",     ">",
                         "<--x", "<?",   "<!",      "<!--",       "\x81",    "<a \x81", "<a x=\"",
                         "text", "<a>x", "<?xml ?", "<a><--c-->", "<--c-->t", "<a/>t",  "\xEF\xBB\xBF"};
  for (const char* text : cases) {
    for (std::int32_t encoding : {XmlReader::kCodePage, XmlReader::kUtf8}) {
      EXPECT_EQ(walk(text, encoding).find("LOOP"), std::string::npos) << text << " encoding " << encoding;
    }
  }
  XmlReader empty(nullptr, 5, XmlReader::kUtf8);
  EXPECT_FALSE(empty.hasMore());
}

// ------------------------------------------------------------ stated values

TEST(XmlDomReader, BuildsTheStatedTrees) {
  struct Case {
    const char* text;
    bool keepText;
    const char* tree;
  } cases[] = {
      {"<a>\n\t<b/></a>", true, "a('\n\t',b)"},
      {"<a>\n\t<b/></a>", false, "a(b)"},
      {"<a>t<b>u</b>v</a>", true, "a('t',b('u'),'v')"},
      {"<a><b></c></a>", false, "a(b)"},  // end tags are not matched
      {"<a x=\"&lt;b&gt; &amp; &lt\" y='q'/>", false, "a[x=<b> &amp; &lt,y=q]"},
      {"<a  x = \"1\"\ty=\"\" />", false, "a[x=1,y=]"},
      {"<a><!--c--></a>", false, "a(!c)"},  // comments are kept whatever keepText says
      {"<a>&lt;</a>", true, "a('&lt;')"},   // no entities in text
      {"<?xml version=\"1.0\"?>\r\n<a/>", false, "a"},
      {"<!DOCTYPE a [<!ENTITY e \"v\">]>\n<a/>", false, "a"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<?pi x?><a/>", false, "a"},
      {"<a>\x82\xa0</a>", true, "a('\x82\xa0')"},
  };
  for (const Case& c : cases) {
    XmlDomReader reader;
    ASSERT_TRUE(reader.parse(c.text, size32(c.text), c.keepText)) << c.text;
    EXPECT_EQ(dump(reader.root()), c.tree) << c.text;
  }
}

TEST(XmlNode, WritesTheStatedLayout) {
  struct Case {
    const char* text;
    std::uint32_t depth;
    const char* written;
  } cases[] = {
      {"<a/>", 0, "<a />\n"},
      {"<a x=\"1\" y=\"2\"></a>", 0, "<a x=\"1\" y=\"2\" />\n"},
      {"<a>hi</a>", 0, "<a>hi</a>\n"},
      {"<a><b>hi</b><c/></a>", 0, "<a>\n\t<b>hi</b>\n\t<c />\n</a>\n"},
      {"<a><b/></a>", 2, "\t\t<a>\n\t\t\t<b />\n\t\t</a>\n"},
      {"<a><!--c--></a>", 0, "<a>\n\t<!--c--></a>\n"},
      {"<a>t<b/></a>", 0, "<a>\n\tt\t<b />\n</a>\n"},
      {"<a x=\"&lt;b&gt; &amp; \x82\xa0\"/>", 0, "<a x=\"&lt;b&gt; &amp; \x82\xa0\" />\n"},
  };
  for (const Case& c : cases) {
    XmlDomReader reader;
    ASSERT_TRUE(reader.parse(c.text, size32(c.text), true)) << c.text;
    std::string out;
    reader.root()->write(out, c.depth);
    EXPECT_EQ(out, c.written) << c.text;
  }
}

TEST(XmlReader, ReportsTheStatedNodeKinds) {
  struct Case {
    const char* text;
    std::int32_t encoding;
    const char* nodes;
  } cases[] = {
      {"<a x=\"1\">hi<b/><!--c--><--d-->tail</a>", XmlReader::kUtf8,
       "<a | text:hi | <b | />b | <!--c-- | --d | </a"},
      // Text is reported only right after a start tag.
      {"<a><b></b>skipped<c/></a>", XmlReader::kUtf8, "<a | <b | </b | <c | />c | </a"},
      {"<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<!DOCTYPE a [<!ENTITY e 'v'>]>\n<a/>", XmlReader::kUtf8,
       "<a"},
      // A comment followed by text, and text before the first tag, are passed over.
      {"<--c-->tail", XmlReader::kCodePage, "--c"},
      {"<r><--c-->tail<b/></r>", XmlReader::kCodePage, "<r | --c | <b | />b | </r"},
      {"junk<a/>x", XmlReader::kUtf8, "<a | />a"},
      // The mark is passed only in UTF-8; in the code page it is read as
      // bytes, and its last byte takes the '<' as its second.
      {"\xEF\xBB\xBF<a/>", XmlReader::kUtf8, "<a"},  // the "/>" ends the text, and so the walk
      {"\xEF\xBB\xBF<a/>", XmlReader::kCodePage, ""},
      // A two-byte character is never split into a delimiter.
      {"<\x81/x>", XmlReader::kCodePage, "<\x81/x"},
      {"<\x81/x>", XmlReader::kUtf8, "<\x81"},
      {"<a>\xE3\x81\x82</a>", XmlReader::kUtf8, "<a | text:\xE3\x81\x82 | </a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk(c.text, c.encoding), c.nodes) << c.text;
  }
}

// nameIs compares the name that name() would copy, and records it as
// name() does: a "/>" end tag names the start tag read last by either.
TEST(XmlReader, NameIsComparesAndRecordsAsNameReads) {
  const std::string text = "<outer><inner x=\"1\"/><b2 /></outer>";
  XmlReader reader(text.data(), size32(text), XmlReader::kUtf8);
  struct Step {
    std::int32_t kind;
    const char* name;
  } steps[] = {{XmlReader::kStartTag, "outer"}, {XmlReader::kStartTag, "inner"}, {XmlReader::kEndTag, "inner"},
               {XmlReader::kStartTag, "b2"},    {XmlReader::kEndTag, "b2"},      {XmlReader::kEndTag, "outer"}};
  for (const Step& step : steps) {
    reader.next();
    ASSERT_EQ(reader.kind(), step.kind) << step.name;
    if (step.kind == XmlReader::kStartTag && std::string_view(step.name) == "outer") {
      reader.readName();
    } else {
      EXPECT_FALSE(reader.nameIs(std::string(step.name) + "x")) << step.name;
      EXPECT_FALSE(reader.nameIs(std::string_view(step.name).substr(1))) << step.name;
      EXPECT_TRUE(reader.nameIs(step.name)) << step.name;
    }
  }
  EXPECT_EQ(reader.name(), "outer");
}

TEST(XmlReader, AnswersAttributeQueriesOnStartTagsOnly) {
  const std::string text = "<t a=\"1\" b=\"x&lt;y&gt;&amp;z\" c=\"p=q\">body</t>";
  XmlReader reader(text.data(), size32(text), XmlReader::kUtf8);
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kStartTag);
  EXPECT_EQ(reader.attributeCount(), 3);  // the '=' inside "p=q" is no attribute
  struct Case {
    std::int32_t index;
    const char* name;
    const char* value;
  } cases[] = {{0, "a", "1"}, {1, "b", "x<y>&amp;z"}, {2, "c", "p=q"}, {3, "", ""}, {-1, "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(reader.attributeName(c.index), c.name) << c.index;
    EXPECT_EQ(reader.attributeValue(c.index), c.value) << c.index;
  }
  EXPECT_EQ(reader.attribute("b"), "x<y>&amp;z");
  EXPECT_EQ(reader.attribute("c"), "p=q");
  EXPECT_EQ(reader.attribute("zz"), "");
  EXPECT_EQ(reader.attribute(nullptr), "");
  EXPECT_EQ(reader.text(), "body");  // on a start tag: the text after it

  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kText);
  EXPECT_EQ(reader.attributeCount(), 0);
  EXPECT_EQ(reader.attributeName(0), "");
  EXPECT_EQ(reader.attribute("a"), "");

  // Only double quotes delimit values.
  const std::string single = "<t a='1'>";
  XmlReader singleReader(single.data(), size32(single), XmlReader::kUtf8);
  singleReader.next();
  EXPECT_EQ(singleReader.attributeCount(), 1);
  EXPECT_EQ(singleReader.attributeName(0), "a'1'");
  EXPECT_EQ(singleReader.attributeValue(0), "");
}

// ----------------------------------------------------------------- scenarios

TEST(XmlElement, QueriesCountOnlyChildElements) {
  const std::string text = "<r>t<a n=\"1\"/><!--c--><b/><a n=\"2\">hi</a></r>";
  XmlDomReader reader;
  ASSERT_TRUE(reader.parse(text.data(), size32(text), true));
  const XmlElement* root = reader.root();
  ASSERT_NE(root->childElement(2), nullptr);
  EXPECT_EQ(root->childElement(0)->attribute("n")->value(), "1");
  EXPECT_EQ(root->childElement(1)->name(), "b");
  EXPECT_EQ(root->childElement(2)->attribute("n")->value(), "2");
  EXPECT_EQ(root->childElement(3), nullptr);
  EXPECT_EQ(root->childElement(-1), nullptr);
  EXPECT_EQ(root->childElementByName("a"), root->childElement(0));
  EXPECT_EQ(root->childElementByNameAt("a", 1), root->childElement(2));
  EXPECT_EQ(root->childElementByNameAt("a", 2), nullptr);
  EXPECT_EQ(root->childElementByName("ab"), nullptr);
  EXPECT_EQ(root->childElementByName(nullptr), nullptr);
  EXPECT_EQ(root->text(), "t");
  EXPECT_EQ(root->childElement(2)->text(), "hi");
  EXPECT_EQ(root->childElement(1)->text(), "");
  EXPECT_EQ(root->childElement(0)->attribute("m"), nullptr);
  EXPECT_EQ(root->childElement(0)->attribute(nullptr), nullptr);
}

// A reader keeps its tree in memory of its own; nodes made by code and
// appended to it must be destroyed with it (run under ASan).
TEST(XmlDomReader, EditedTreeWritesAndDestroysWhatWasMixedIn) {
  const std::string text = "<r a=\"x&lt;y\"><b>t</b><!--c--></r>";
  XmlDomReader reader;
  ASSERT_TRUE(reader.parse(text.data(), size32(text), true));
  XmlElement* root = reader.root();
  root->attribute("a")->setValue("changed <value>");
  root->childElement(0)->setNodeText("renamed");
  XmlElement* added = XmlElement::create("added");
  added->appendAttribute(XmlAttribute::create("k", "v"));
  added->appendChild(XmlText::create("code text"));
  root->appendChild(added);
  for (int i = 0; i < 20; ++i) root->appendChild(XmlComment::create(std::to_string(i)));  // grows the parsed list
  root->appendAttribute(XmlAttribute::create("n", "2"));
  std::string out;
  root->write(out, 0);
  const std::string start =
      "<r a=\"changed &lt;value&gt;\" n=\"2\">\n\t<renamed>t</renamed>\n\t<!--c-->\t<added k=\"v\">code "
      "text</added>\n\t<!--0-->";
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_EQ(root->children().size(), 23u);

  // Parsing again drops the whole edited tree.
  ASSERT_TRUE(reader.parse("<z/>", 4, false));
  EXPECT_EQ(dump(reader.root()), "z");
}

// releaseRoot frees a parsed tree and nodes code mixed into it (ASan), and
// the reader parses again afterwards.
TEST(XmlDomReader, ReleaseRootDeletesTheTreeAndLeavesNoRoot) {
  XmlDomReader reader;
  reader.releaseRoot();  // no root: nothing
  ASSERT_TRUE(reader.parse("<r><a/></r>", 11, false));
  XmlElement* added = XmlElement::create("added");
  added->appendAttribute(XmlAttribute::create(std::string("k"), std::string("v")));
  added->appendChild(XmlText::create("t"));
  reader.root()->appendChild(added);
  reader.releaseRoot();
  EXPECT_EQ(reader.root(), nullptr);
  EXPECT_FALSE(XmlDocument::save(reader.rootSlot(), "unused.xml"));
  ASSERT_TRUE(reader.parse("<z/>", 4, false));
  EXPECT_EQ(dump(reader.root()), "z");
}

TEST(XmlDocument, SaveWritesTheDeclarationWithCrLfAndLeavesTheLocale) {
  const std::string text = "<a v=\"1\"><b>x\ny</b></a>";
  XmlDomReader reader;
  ASSERT_TRUE(reader.parse(text.data(), size32(text), true));
  const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
  const std::string path = tempPath("crlf.xml");
  ASSERT_TRUE(XmlDocument::save(reader.rootSlot(), path.c_str()));
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
  EXPECT_EQ(readFile(path),
            "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n<a v=\"1\">\r\n\t<b>x\r\ny</b>\r\n</a>\r\n");
  std::remove(path.c_str());
}

TEST(XmlDocument, SaveFailsWithoutTreeOrFile) {
  XmlDomReader empty;
  const std::string path = tempPath("none.xml");
  EXPECT_FALSE(XmlDocument::save(nullptr, path.c_str()));
  EXPECT_FALSE(XmlDocument::save(empty.rootSlot(), path.c_str()));
  std::FILE* made = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(made, nullptr);
  if (made) std::fclose(made);

  XmlDomReader reader;
  ASSERT_TRUE(reader.parse("<a/>", 4, false));
  EXPECT_FALSE(XmlDocument::save(reader.rootSlot(), nullptr));
  EXPECT_FALSE(XmlDocument::save(reader.rootSlot(), (tempPath("missing") + "/dir/a.xml").c_str()));
}

TEST(XmlDocument, SavedDocumentReadsBackThroughBothReaders) {
  // Built in code: attribute values holding both brackets, bare '&'s, and
  // double-byte characters around an '='.
  XmlElement* root = XmlElement::create("root");
  ASSERT_NE(root, nullptr);
  root->appendAttribute(XmlAttribute::create("version", "2"));
  XmlElement* item = XmlElement::create("item");
  item->appendAttribute(XmlAttribute::create("expr", "a<b && c>d"));
  item->appendAttribute(XmlAttribute::create("label", "\x82\xa0=\x82\xa2"));
  // Two-byte characters whose second bytes are a bracket and an '&' of an
  // entity's text, then a bracket of its own: the characters are written
  // and read back whole, the bracket escaped and decoded.
  item->appendAttribute(XmlAttribute::create("pair", "\x81<\x9f>\x81&lt;<"));
  root->appendChild(item);
  root->appendChild(XmlComment::create(" note "));
  XmlElement* named = XmlElement::create("name");
  named->appendChild(XmlText::create("text"));
  root->appendChild(named);

  const std::string path = tempPath("roundtrip.xml");
  ASSERT_TRUE(XmlDocument::save(&root, path.c_str()));
  const std::string saved = readFile(path);
  std::remove(path.c_str());

  XmlDomReader reader;
  ASSERT_TRUE(reader.parse(saved.data(), size32(saved), false));
  EXPECT_EQ(dump(reader.root()),
            "root[version=2](item[expr=a<b && c>d,label=\x82\xa0=\x82\xa2,pair=\x81<\x9f>\x81&lt;<],! note ,name)");
  ASSERT_TRUE(reader.parse(saved.data(), size32(saved), true));
  EXPECT_EQ(reader.root()->childElementByName("name")->text(), "text");

  XmlReader pull(saved.data(), size32(saved), XmlReader::kCodePage);
  std::vector<std::string> seen;
  while (pull.hasMore()) {
    if (pull.kind() == XmlReader::kStartTag && pull.name() == "item") {
      seen.push_back(pull.attribute("expr"));
      seen.push_back(pull.attribute("label"));
      seen.push_back(pull.attribute("pair"));
    }
    pull.next();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a<b && c>d", "\x82\xa0=\x82\xa2", "\x81<\x9f>\x81&lt;<"}));
  delete root;
}

// Every attribute query of the first start tag as one line: the count, then
// index:name=value for each index up to two past the count, then the value
// of each name asked for by name.
std::string attributeQueries(std::string_view text, std::int32_t encoding, std::vector<const char*> names) {
  XmlReader reader(text.data(), size32(text), encoding);
  reader.next();
  const std::int32_t count = reader.attributeCount();
  std::string out = "count=" + std::to_string(count);
  // Asked out of order too: a later index first, then the earlier ones.
  if (count > 1) reader.attributeValue(count - 1);
  for (std::int32_t i = 0; i < count + 2; ++i) {
    // Each answer is the reader's own string until the next query: copied.
    const std::string name = reader.attributeName(i);
    out += " " + std::to_string(i) + ":" + name + "=" + reader.attributeValue(i);
  }
  for (const char* name : names) out += " [" + std::string(name) + "]=" + reader.attribute(name);
  return out;
}

TEST(XmlReader, AttributeQueriesOnAwkwardTags) {
  std::string many = "<t";
  std::string manyExpected = "count=40";
  for (int i = 0; i < 40; ++i) {
    many += " a" + std::to_string(i) + "=\"" + std::to_string(i * 3) + "\"";
    manyExpected += " " + std::to_string(i) + ":a" + std::to_string(i) + "=" + std::to_string(i * 3);
  }
  many += ">";
  manyExpected += " 40:= 41:= [a0]=0 [a39]=117 [a40]=";
  struct Case {
    std::string text;
    std::int32_t encoding;
    std::vector<const char*> names;
    std::string expected;
  } cases[] = {
      // A name of several runs is their bytes run together.
      {"<t a b=\"1\" c=d=\"2\">", XmlReader::kUtf8, {"ab", "cd", "a"},
       "count=3 0:ab=1 1:cd=2 2:= 3:= 4:= [ab]=1 [cd]=2 [a]="},
      // A '>' ends the tag, inside a value too.
      {"<t a=\"1\" b=\"x>y\" c=\"3\">", XmlReader::kUtf8, {"b", "c"}, "count=2 0:a=1 1:b=x 2:= 3:= [b]=x [c]="},
      {"<t a=\"1\" b=\"open", XmlReader::kUtf8, {"b"}, "count=2 0:a=1 1:b=open 2:= 3:= [b]=open"},
      // Values without names, and more values than '=': lookups stop at the count.
      {"<t \"x\" a=\"1\">", XmlReader::kUtf8, {"a", ""}, "count=1 0:=x 1:a=1 2:= [a]= []=x"},
      // Names are decoded before they are compared.
      {"<t a&lt;b=\"1\" c=\"&gt;\">", XmlReader::kUtf8, {"a<b", "c"}, "count=2 0:a<b=1 1:c=> 2:= 3:= [a<b]=1 [c]=>"},
      // A UTF-8 lead byte takes the quote after it into its character.
      {"<t a=\"\xC3\" b=\"2\">", XmlReader::kUtf8, {"a"},
       "count=1 0:a=\xC3\" b= 1:2= 2:= [a]=\xC3\" b="},
      {"<t a=\"\xC3\" b=\"2\">", XmlReader::kCodePage, {"a"},
       "count=1 0:a=\xC3\" b= 1:2= 2:= [a]=\xC3\" b="},
      {"<t\xC3\xA9 a=\"\xC3\xA9\" b=\"2\">", XmlReader::kUtf8, {"b"},
       "count=2 0:a=\xC3\xA9 1:b=2 2:= 3:= [b]=2"},
      {"<t/>", XmlReader::kUtf8, {"a"}, "count=0 0:= 1:= [a]="},
      {many, XmlReader::kCodePage, {"a0", "a39", "a40"}, manyExpected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributeQueries(c.text, c.encoding, c.names), c.expected) << c.text;
  }
}

TEST(XmlReader, SelfClosingTagEndsWithItsStartTagName) {
  const std::string text = "<list><item id=\"7\"/><other/></list>";
  XmlReader reader(text.data(), size32(text), XmlReader::kUtf8);
  reader.next();
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kStartTag);
  EXPECT_EQ(reader.name(), "item");
  EXPECT_EQ(reader.attribute("id"), "7");
  reader.next();
  EXPECT_EQ(reader.kind(), XmlReader::kEndTag);
  EXPECT_TRUE(reader.selfClosing());
  EXPECT_EQ(reader.name(), "item");
  EXPECT_EQ(reader.attributeCount(), 0);
  reader.next();
  EXPECT_FALSE(reader.selfClosing());
  EXPECT_EQ(reader.name(), "other");
}

TEST(XmlReader, LongNamesAndValuesComeBackWhole) {
  const std::string name(5000, 'n');
  const std::string value(100000, 'v');
  const std::string text = "<" + name + " " + name + "=\"" + value + "\"/>";
  XmlReader reader(text.data(), size32(text), XmlReader::kCodePage);
  reader.next();
  EXPECT_EQ(reader.name(), name);
  EXPECT_EQ(reader.attributeName(0), name);
  EXPECT_EQ(reader.attribute(name.c_str()), value);
}

TEST(XmlReader, DeepInputWalksWithoutRecursion) {
  const std::string deep = nested(100000);
  XmlReader reader(deep.data(), size32(deep), XmlReader::kUtf8);
  std::uint32_t starts = 0;
  std::uint32_t ends = 0;
  while (reader.hasMore()) {
    starts += reader.kind() == XmlReader::kStartTag;
    ends += reader.kind() == XmlReader::kEndTag;
    reader.next();
  }
  EXPECT_EQ(starts, 100000u);
  EXPECT_EQ(ends, 100000u);
}

TEST(XmlReader, CommentAndTextStopAtTheirDelimiters) {
  const std::string text = "<r><-- a - b --><x>one>two<y/></r>";
  XmlReader reader(text.data(), size32(text), XmlReader::kUtf8);
  reader.next();
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kComment);
  EXPECT_EQ(reader.comment(), " a - b ");
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kStartTag);
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kText);
  EXPECT_EQ(reader.text(), "two");  // a '>' on the way restarts the text
}

TEST(XmlReader, ByteOrderMarkAndDeclarationArePassedInUtf8) {
  test::ByteWriter bytes;
  bytes.u8(0xEF).u8(0xBB).u8(0xBF).text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc k=\"v\"/>");
  const auto* text = reinterpret_cast<const char*>(bytes.bytes().data());
  XmlReader reader(text, static_cast<std::uint32_t>(bytes.size()), XmlReader::kUtf8);
  reader.next();
  ASSERT_EQ(reader.kind(), XmlReader::kStartTag);
  EXPECT_EQ(reader.name(), "doc");
  EXPECT_EQ(reader.attribute("k"), "v");
}

}  // namespace
}  // namespace ovn
