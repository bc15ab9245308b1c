/*
 * Feeds small documents to XMLParser::Parse and checks the tree that comes back, mostly through
 * path lookups. A path alternates child names with zero-based indexes, as in table>0>StrIndex>1,
 * and may end on a list, an element, a text or an attribute. Within a node, _text, _name and the @
 * keys sit beside the child lists under their tag names. The cases on malformed or excessive input
 * also create a LogCapture before parsing and count the warnings, because the parser reports such
 * input in the log and still returns a tree.
 */
#include "shell/xml_parser.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace oak {
namespace {

using oaktest::LogCapture;

// The shape of the localisation sheets the string table reads.
constexpr const char* kStringTable = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- exported sheet; ignore <this> -->
<table name="common">
  <StrIndex>
    <Index> BTN_OK </Index>
    <en>OK</en>
    <kr>확인</kr>
  </StrIndex>
  <StrIndex>
    <Index>MSG_RICH</Index>
    <en><![CDATA[Tap <b>here</b> & win]]></en>
  </StrIndex>
</table>
)";

// The comment ahead of the table contains a tag-like word. Read as a start tag, it would take the
// table in as its child, and table>0 would find nothing at the top level.
TEST(XMLParser, StringTablePaths) {
  auto root = XMLParser::Parse(kStringTable);
  ASSERT_TRUE(root);
  auto rows = root->GetNodeList("table>0>StrIndex");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->Count(), 2u);
  EXPECT_EQ(rows->At(0)->GetValue("Index>0>_text"), "BTN_OK");  // trimmed
  EXPECT_EQ(rows->At(0)->GetValue("kr>0>_text"), "확인");
  EXPECT_EQ(rows->At(1)->GetValue("en>0>_text"), "Tap <b>here</b> & win");
  // The second row has no kr element, so the lookup gives nullopt, which a reader can tell apart
  // from an empty translation.
  EXPECT_EQ(rows->At(1)->GetValue("kr>0>_text"), std::nullopt);
  EXPECT_EQ(root->GetValue("table>0>@name"), "common");
  EXPECT_EQ(root->GetValue("table>0>_name"), "table");
  auto first = root->GetNode("table>0>StrIndex>1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, rows->At(1));
}

// The returned root is a nameless container above the top-level elements. With empty input its one
// entry is _text.
TEST(XMLParser, RootAndEmptyContent) {
  auto empty = XMLParser::Parse("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetValue("_text"), "");
  EXPECT_FALSE(empty->Contains("_name"));
  EXPECT_EQ(empty->Count(), 1u);
  auto root = XMLParser::Parse("<a/>");
  EXPECT_FALSE(root->Contains("_name"));
  EXPECT_TRUE(root->GetNode("a>0"));
}

// Text pieces are joined across comments and CDATA: x, w, the raw CDATA content and v. The lone <
// inside the comment opens nothing, and the b inside the CDATA makes no child.
TEST(XMLParser, CommentsAndCData) {
  auto root = XMLParser::Parse("<a>x<!-- y < z -->w<![CDATA[<b>&amp;]]>v</a>");
  auto a = root->GetNode("a>0");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetValue("_text"), "xw<b>&amp;v");
  EXPECT_FALSE(a->Contains("b"));
}

TEST(XMLParser, TextOfMixedContentAndWhiteSpace) {
  auto root = XMLParser::Parse("<a>  one <b>two</b> three  </a>");
  auto a = root->GetNode("a>0");
  // Find returns the stored value and GetValue a trimmed one. The spaces on either side of the b
  // element both belong to the text of a, so two remain between the words even after trimming.
  const auto* raw = a->Find("_text");
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<std::string>(*raw), "  one  three  ");  // white space kept
  EXPECT_EQ(a->GetValue("_text"), "one  three");             // trimmed on read
  EXPECT_EQ(a->GetValue("b>0>_text"), "two");
  EXPECT_EQ(root->GetValue("a>0>b>0>_text"), "two");
}

// Entity references pass through as written: a reader of the value gets the five characters of the
// reference, not one ampersand.
TEST(XMLParser, EntitiesAreNotDecoded) {
  auto root = XMLParser::Parse("<a>Fish &amp; chips</a>");
  EXPECT_EQ(root->GetValue("a>0>_text"), "Fish &amp; chips");
}

// The value of a bare attribute depends on what follows it. Right before the slash of a
// self-closed tag it is stored as the bool true; before a plain > or another attribute it is an
// empty string.
TEST(XMLParser, BareAttributes) {
  auto root = XMLParser::Parse("<r><e flag/><f flag></f><g a b=\"2\" c></g></r>");
  auto e = root->GetNode("r>0>e>0");
  auto f = root->GetNode("r>0>f>0");
  auto g = root->GetNode("r>0>g>0");
  ASSERT_TRUE(e && f && g);
  ASSERT_TRUE(e->Find("@flag"));
  EXPECT_EQ(std::get<bool>(*e->Find("@flag")), true);
  EXPECT_EQ(std::get<std::string>(*f->Find("@flag")), "");
  // A bare attribute before another keeps its own (empty) value.
  EXPECT_EQ(g->GetValue("@a"), "");
  EXPECT_EQ(g->GetValue("@b"), "2");
  EXPECT_EQ(g->GetValue("@c"), "");
  // true is not text.
  EXPECT_EQ(e->GetValue("@flag"), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<bool>(e->GetObject("@flag")));
}

// Either quote may hold the other, spaces may surround the equals sign, an unquoted value ends at
// white space, and a > inside quotes does not end the tag.
TEST(XMLParser, AttributeValues) {
  auto root = XMLParser::Parse(
      "<a one=\"1\" two='it\"s' three=\"it's\" four = \"4\" five=5 six=\"\" seven=\"a > b\"\n  eight=\"8\"/>");
  auto a = root->GetNode("a>0");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetValue("@one"), "1");
  EXPECT_EQ(a->GetValue("@two"), "it\"s");
  EXPECT_EQ(a->GetValue("@three"), "it's");
  EXPECT_EQ(a->GetValue("@four"), "4");
  EXPECT_EQ(a->GetValue("@five"), "5");
  EXPECT_EQ(std::get<std::string>(*a->Find("@six")), "");  // an explicit empty value stays text
  EXPECT_EQ(a->GetValue("@seven"), "a > b");
  EXPECT_EQ(a->GetValue("@eight"), "8");
  EXPECT_EQ(a->GetValue("_name"), "a");
}

// Children of one name share one list, even with other elements between them. Each i holds its own
// position as text, so a changed order shows up as a wrong number.
TEST(XMLParser, ChildListsInDocumentOrder) {
  auto root = XMLParser::Parse("<r><i>0</i><j/><i>1</i><i>2</i><br/><br /></r>");
  auto items = root->GetNodeList("r>0>i");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->Count(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(items->At(k)->GetValue("_text"), std::to_string(k));
  EXPECT_EQ(root->GetNodeList("r>0>br")->Count(), 2u);
  // Self-closed elements do not swallow their siblings.
  EXPECT_FALSE(root->GetNode("r>0>br>0")->Contains("i"));
  EXPECT_FALSE(root->GetNode("r>0>j>0")->Contains("i"));
}

// The DOCTYPE holds a nested declaration with its own >, and the table after it must still be
// found at the top level.
TEST(XMLParser, DeclarationsDoNotSwallowTheDocument) {
  auto root = XMLParser::Parse("<!DOCTYPE table [<!ENTITY x \"y\">]>\n<table><a>1</a></table>");
  EXPECT_EQ(root->GetValue("table>0>a>0>_text"), "1");
}

// A name ends at any white space, including a line break, and two top-level elements may stand
// side by side.
TEST(XMLParser, ClosingTagWithSpaceAndMultilineTags) {
  auto root = XMLParser::Parse("<a\n\tk=\"v\"\n>t</a  ><b>u</b>");
  EXPECT_EQ(root->GetValue("a>0>@k"), "v");
  EXPECT_EQ(root->GetValue("a>0>_text"), "t");
  EXPECT_EQ(root->GetValue("b>0>_text"), "u");
}

TEST(XMLParser, UnbalancedClosingTagsAreLoggedNotFatal) {
  LogCapture log;
  auto root = XMLParser::Parse("</x></y><a>1</a>");
  // Each of the two closing tags arrives with nothing open, so it is skipped with one warning and
  // a still lands at the top level.
  EXPECT_EQ(root->GetValue("a>0>_text"), "1");
  EXPECT_EQ(log.Warnings("[XML]"), 2);
  // Unclosed elements end with the text.
  auto open = XMLParser::Parse("<a><b>text");
  EXPECT_TRUE(open->GetNode("a>0>b>0"));
}

// A child named _text or _name would collide with the keys the node keeps for itself. Each is
// dropped with a warning, content included, so the text of a is y and not xy.
TEST(XMLParser, ReservedTagNamesDoNotOverwriteTheParent) {
  LogCapture log;
  auto root = XMLParser::Parse("<a><_text>x</_text><_name/>y</a>");
  auto a = root->GetNode("a>0");
  EXPECT_EQ(a->GetValue("_name"), "a");
  EXPECT_EQ(a->GetValue("_text"), "y");
  EXPECT_EQ(log.Warnings("[XML]"), 2);
}

// A hostile nesting depth must neither overflow the stack nor lose the rest of the document.
TEST(XMLParser, VeryDeepNestingIsCut) {
  LogCapture log;
  std::string doc;
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) doc += "<d k=\"1\">";
  doc += "deep<x/>";
  for (int i = 0; i < depth; ++i) doc += "</d>";
  doc += "<after a=\"2\">ok</after>";
  auto root = XMLParser::Parse(doc);
  // The closing tags of elements that were cut must still be paired off. Otherwise they would
  // close kept ones too early, or after would end up inside a d.
  EXPECT_EQ(root->GetValue("after>0>_text"), "ok");
  EXPECT_EQ(root->GetValue("after>0>@a"), "2");
  // The deepest kept element holds the text of those left out.
  std::string path = "d>0";
  // One d>0 before the loop and 255 added by it name the 256th level, the last one kept.
  for (int i = 1; i < 256; ++i) path += ">d>0";
  auto deepest = root->GetNode(path);
  ASSERT_TRUE(deepest);
  EXPECT_EQ(deepest->GetValue("_text"), "deep");
  EXPECT_FALSE(deepest->Contains("d"));
  // One warning covers the whole document, although 199744 of the d elements lie below the limit.
  EXPECT_EQ(log.Warnings("[XML] elements nested deeper"), 1);
}

TEST(XMLNodePath, LookupRules) {
  auto root = XMLParser::Parse("<t v=\"1\"><r><k>a</k></r><r><k>b</k></r></t>");
  // A text value ends the walk even if parts remain.
  EXPECT_EQ(root->GetValue("t>0>@v>ignored>parts"), "1");
  // A missing key gives nothing.
  EXPECT_EQ(root->GetValue("t>0>missing"), std::nullopt);
  // A failed lookup is monostate from GetObject and nullopt from GetValue.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(root->GetObject("t>0>missing")));
  // Ending in list mode gives the list; ending on an index gives the element.
  EXPECT_TRUE(root->GetNodeList("t>0>r"));
  EXPECT_FALSE(root->GetNode("t>0>r"));
  EXPECT_TRUE(root->GetNode("t>0>r>1"));
  EXPECT_FALSE(root->GetNodeList("t>0>r>1"));
  EXPECT_EQ(root->GetValue("t>0>r>1>k>0>_text"), "b");
  EXPECT_EQ(root->GetValue("t>0>r"), std::nullopt);
}

TEST(XMLNodePath, BadIndexesGiveNothing) {
  LogCapture log;
  auto root = XMLParser::Parse("<t><r/><r/></t>");
  // The list r has two entries, so 2 is the first index past its end. The others are negative, not
  // a number, empty, a number with a trailing letter, and too large at the top level; each logs
  // one warning.
  for (const char* path : {"t>0>r>2", "t>0>r>-1", "t>0>r>x", "t>0>r>", "t>0>r>1x", "t>99"}) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(root->GetObject(path))) << path;
  }
  EXPECT_EQ(log.Warnings("[XML] bad list index"), 6);
}

// Push returns the new count and Pop takes the last element. Popping an empty list or reading past
// its end gives null.
TEST(XMLNodeList, PushAndPop) {
  XMLNodeList list;
  EXPECT_EQ(list.Push(std::make_shared<XMLNode>()), 1);
  auto second = std::make_shared<XMLNode>();
  EXPECT_EQ(list.Push(second), 2);
  EXPECT_EQ(list.Pop(), second);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.Pop());
  EXPECT_EQ(list.Pop(), nullptr);
  EXPECT_EQ(list.At(0), nullptr);
}

}  // namespace
}  // namespace oak
