// The reader of the form descriptions' XML on its own: what it reads of a
// good document, and for a damaged one the exact message and line of the
// first error, after which nothing more is read.
#include "forms/xml_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

// The elements as the reader hands them out: "<name a=v>" with the
// attributes a test asks for (name, class, v) where given, then the text of
// a <t> element in quotes, the children of any other element, nothing for a
// <skip> element (passed over whole), and "</>" where its end was read;
// then "error N: message" for an error on line N.
void ReadChildren(TXmlReader& xml, std::string& trace) {
  while (xml.ReadNextStartElement()) {
    const std::string name = xml.Name();
    trace.append("<").append(name);
    for (const char* attribute : {"name", "class", "v"}) {
      const std::string value = xml.Attribute(attribute);
      if (!value.empty()) trace.append(" ").append(attribute).append("=").append(value);
    }
    trace.append(">");
    if (name == "t") {
      trace.append("'").append(xml.ReadElementText()).append("'");
    } else if (name == "skip") {
      xml.SkipCurrentElement();
    } else {
      ReadChildren(xml, trace);
    }
    if (!xml.HasError()) trace += "</>";
  }
}

std::string Trace(std::string_view document) {
  TXmlReader xml(document);
  std::string trace;
  ReadChildren(xml, trace);
  if (xml.HasError()) {
    trace += "error " + std::to_string(xml.LineNumber()) + ": " + xml.ErrorString();
  }
  return trace;
}

struct Case {
  const char* label;
  std::string_view document;
  const char* trace;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class XmlReaderTest : public testing::TestWithParam<Case> {};

TEST_P(XmlReaderTest, ReadsExactly) { EXPECT_EQ(Trace(GetParam().document), GetParam().trace); }

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.label; }

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Good, XmlReaderTest,
    testing::Values(
        Case{"empty_root", "<a/>", "<a></>"}, Case{"end_tag_with_space", "<a></a >", "<a></>"},
        Case{"nested", "<a><b name='x'/><c><d/></c></a>", "<a><b name=x></><c><d></></></>"},
        // A byte-order mark, the declaration, comments and processing
        // instructions before the root.
        Case{"prolog",
             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes'?>\n"
             "<!-- a comment -->\n<?target data?>\n<a class=\"C\"/>",
             "<a class=C></>"},
        Case{"declaration_without_encoding", "<?xml version=\"1.0\"?><a/>", "<a></>"},
        Case{"space_around_equals", "<a name = \"n\"  class\t=\n'c' />", "<a name=n class=c></>"},
        // Both quotes, the five entities and character references; white
        // space in a value becomes one space each.
        Case{
            "attribute_references",
            "<a name='&lt;&gt;&amp;&quot;&apos;' class=\"&#65;&#x42;&#x10FFFF;\" v=\"x\ty\nz\r\"/>",
            "<a name=<>&\"' class=AB\xF4\x8F\xBF\xBF v=x y z ></>"},
        Case{"text_pieces", "<r><t>a&lt;<![CDATA[<b>&amp;]]>c<!--x-->d<?pi?>e</t></r>",
             "<r><t>'a<<b>&amp;cde'</></>"},
        Case{"empty_text", "<r><t></t><t/></r>", "<r><t>''</><t>''</></>"},
        Case{"unicode_text", "<t>\xE6\xB9\x8D\xE6\xB5\x81&#x8BA1;&#x1F600;</t>",
             "<t>'\xE6\xB9\x8D\xE6\xB5\x81\xE8\xAE\xA1\xF0\x9F\x98\x80'</>"},
        Case{"unicode_names", "<\xE5\x90\x8D name='\xE5\x80\xBC'/>",
             "<\xE5\x90\x8D name=\xE5\x80\xBC></>"},
        // Character data between elements is passed over.
        Case{"text_between_elements", "<a>one<b/>two<c/>three</a>", "<a><b></><c></></>"},
        Case{"skipped_whole", "<r><skip><x><y/></x>text<t>no</t></skip><t>z</t></r>",
             "<r><skip></><t>'z'</></>"},
        // Nothing after the root element is read.
        Case{"after_the_root", "<a/>garbage<<", "<a></>"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Damaged, XmlReaderTest,
    testing::Values(
        Case{"empty", "", "error 1: the document has no element"},
        Case{"only_space", " \n\t\n ", "error 3: the document has no element"},
        Case{"only_a_comment", "<!-- c -->", "error 1: the document has no element"},
        Case{"text_before_root", "text<a/>", "error 1: start tag expected"},
        Case{"no_name", "< a/>", "error 1: start tag expected"},
        Case{"doctype", "<!DOCTYPE a>\n<a/>", "error 1: a document type declaration is not read"},
        Case{"declaration_after_space", "\n<?xml version=\"1.0\"?><a/>",
             "error 2: the XML declaration is not at the start"},
        Case{"declaration_inside", "<a>\n\n<?xml version=\"1.0\"?></a>",
             "<a>error 3: the XML declaration is not at the start"},
        Case{"declaration_upper_case_inside", "<a><?XML version=\"1.0\"?></a>",
             "<a>error 1: the XML declaration is not at the start"},
        Case{"other_encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
             "error 1: the document is in ISO-8859-1, not UTF-8"},
        Case{"unquoted_declaration", "<?xml version=1.0?><a/>",
             "error 1: a malformed XML declaration"},
        Case{"unended_declaration", "<?xml version=\"1.0\"",
             "error 1: a malformed XML declaration"},
        Case{"instruction_without_target", "<? x?><a/>",
             "error 1: a processing instruction without a target"},
        Case{"unended_instruction", "<a>\n<?pi data",
             "<a>error 2: premature end of the document in a processing instruction"},
        Case{"unended_comment", "<a>\n<!-- never\n\n",
             "<a>error 4: premature end of the document in a comment"},
        Case{"unended_root", "<a>\n<b/>\n", "<a><b></>error 3: premature end of the document"},
        Case{"crossed_end_tag", "<a><b></a></b>",
             "<a><b>error 1: the end tag </a> does not match <b>"},
        Case{"end_tag_without_start", "<a></a></b>", "<a></>"},
        Case{"unended_end_tag", "<a></a", "<a>error 1: expected '>' after </a"},
        Case{"end_tag_without_name", "<a></ a>", "<a>error 1: invalid element name"},
        Case{"child_without_name", "<a><1/></a>", "<a>error 1: invalid element name"},
        Case{"attributes_run_together", "<a x=\"1\"y=\"2\"/>",
             "error 1: expected whitespace between attributes"},
        Case{"attribute_without_value", "<a x/>", "error 1: expected '=' after x"},
        Case{"unquoted_value", "<a x=1/>", "error 1: expected a quoted value of x"},
        Case{"attribute_twice", "<a x='1' x='2'/>", "error 1: attribute x given twice"},
        Case{"less_than_in_value", "<a x='<'/>", "error 1: '<' in the value of x"},
        Case{"unended_value", "<a x='1/>\n",
             "error 2: premature end of the document in an attribute"},
        Case{"unended_start_tag", "<a x='1'\n",
             "error 2: premature end of the document in a start tag"},
        Case{"bad_attribute_name", "<a 1='2'/>", "error 1: invalid attribute name"},
        Case{"undeclared_entity", "<a>\n<t>&nbsp;</t></a>",
             "<a><t>''error 2: undeclared entity &nbsp;"},
        Case{"entity_in_value", "<a x='&copy;'/>", "error 1: undeclared entity &copy;"},
        Case{"reference_without_semicolon", "<a>&amp</a>",
             "<a>error 1: a reference without its ';'"},
        Case{"reference_too_long", "<a>&abcdefghijk;</a>",
             "<a>error 1: a reference without its ';'"},
        Case{"surrogate_reference", "<a>&#xD800;</a>",
             "<a>error 1: invalid character reference &#xD800;"},
        Case{"reference_beyond_unicode", "<a>&#x110000;</a>",
             "<a>error 1: invalid character reference &#x110000;"},
        Case{"control_reference", "<a>&#1;</a>", "<a>error 1: invalid character reference &#1;"},
        Case{"empty_reference", "<a>&#;</a>", "<a>error 1: invalid character reference &#;"},
        // The x of a hexadecimal reference is lower case.
        Case{"upper_case_x", "<a>&#X43;</a>", "<a>error 1: invalid character reference &#X43;"},
        Case{"hex_digits_in_decimal_reference", "<a>&#1F;</a>",
             "<a>error 1: invalid character reference &#1F;"},
        Case{"cdata_end_in_text", "<a>x]]>y</a>", "<a>error 1: ']]>' in character data"},
        Case{"unended_cdata", "<a><![CDATA[x</a>",
             "<a>error 1: premature end of the document in a CDATA section"},
        Case{"other_markup", "<a><!ELEMENT a></a>", "<a>error 1: unexpected markup"},
        Case{"element_in_text", "<r>\n<t>a<b/></t></r>",
             "<r><t>''error 2: expected character data, not <b>"},
        // Each byte that is not part of a UTF-8 character of XML stops the
        // reading at once, wherever it lies.
        Case{"latin1_byte", "<a>\n\n\nx\xE9</a>",
             "error 4: invalid character (the document must be UTF-8)"},
        Case{"overlong_form", "<a>\xC0\x80</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"overlong_three_bytes", "<a>\xE0\x80\x80</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"encoded_surrogate", "<a>\xED\xA0\x80</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"cut_sequence", "<a>\xE6\xB9</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"control_character", "<a>\x01</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"nul_byte", "<a>\0</a>"sv, "error 1: invalid character (the document must be UTF-8)"},
        Case{"non_character", "<a>\xEF\xBF\xBE</a>",
             "error 1: invalid character (the document must be UTF-8)"},
        Case{"beyond_unicode", "<a>\xF4\x90\x80\x80</a>",
             "error 1: invalid character (the document must be UTF-8)"}),
    CaseName);

// The line is counted, not matched: an error on line 61 says 61, not 6.
TEST(XmlReader, TheLineOfAnErrorFarDown) {
  const std::string document = "<a>" + std::string(60, '\n') + "&bad;</a>";
  EXPECT_EQ(Trace(document), "<a>error 61: undeclared entity &bad;");
}

// The first error is the one kept, and after it nothing more is read.
TEST(XmlReader, TheFirstErrorStopsTheReading) {
  TXmlReader xml("<a>&one;\n&two;<b/></a>");
  ASSERT_TRUE(xml.ReadNextStartElement());
  EXPECT_FALSE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.ErrorString(), "undeclared entity &one;");
  EXPECT_EQ(xml.LineNumber(), 1);
  EXPECT_FALSE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.ReadElementText(), "");
  xml.SkipCurrentElement();
  EXPECT_EQ(xml.ErrorString(), "undeclared entity &one;");
  EXPECT_EQ(xml.LineNumber(), 1);
}

// Without an error the line is that of the position reached.
TEST(XmlReader, TheLineOfThePositionReached) {
  TXmlReader xml("<a>\n<b/>\n\n<c/></a>");
  EXPECT_EQ(xml.LineNumber(), 1);
  ASSERT_TRUE(xml.ReadNextStartElement());
  ASSERT_TRUE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.Name(), "b");
  EXPECT_EQ(xml.LineNumber(), 2);
  xml.SkipCurrentElement();
  ASSERT_TRUE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.Name(), "c");
  EXPECT_EQ(xml.LineNumber(), 4);
  EXPECT_FALSE(xml.HasError());
}

// An attribute the element lacks reads as empty; an end tag has none.
TEST(XmlReader, AttributesBelongToTheCurrentStartTag) {
  TXmlReader xml("<a x='1'><b y=''/></a>");
  ASSERT_TRUE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.Attribute("x"), "1");
  EXPECT_EQ(xml.Attribute("X"), "");
  EXPECT_EQ(xml.Attribute("y"), "");
  ASSERT_TRUE(xml.ReadNextStartElement());
  EXPECT_EQ(xml.Attribute("x"), "");
  EXPECT_FALSE(xml.ReadNextStartElement());  // </b> of the empty element
  EXPECT_EQ(xml.Name(), "b");
  EXPECT_EQ(xml.Attribute("y"), "");
  EXPECT_FALSE(xml.ReadNextStartElement());  // </a>
  EXPECT_FALSE(xml.ReadNextStartElement());  // the end of the document
  EXPECT_FALSE(xml.HasError());
}

}  // namespace
