// Arbitrary bytes as a form description through the XML reader. The first
// byte picks, element by element, whether the reader descends, reads the
// text or skips the element, so every way the forms read a description is
// driven; the rest is the document. The reader must stop at the first
// error and keep it, and never report a line outside the document.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/xml_reader.h"

namespace {

std::string_view document;
int lines = 0;  // of the document

[[noreturn]] void Fail(const char* what, const TXmlReader& xml) {
  std::fprintf(stderr, "%s (error '%s', line %d)\n", what, xml.ErrorString().c_str(),
               xml.LineNumber());
  std::abort();
}

void CheckLine(const TXmlReader& xml) {
  if (xml.LineNumber() < 1 || xml.LineNumber() > lines) Fail("a line outside the document", xml);
}

// Reads the children of the current element; `choices` rotates through the
// three ways of reading one.
void ReadChildren(TXmlReader& xml, unsigned& choices, int depth) {
  while (xml.ReadNextStartElement()) {
    if (xml.HasError()) Fail("an element reported after an error", xml);
    if (xml.Name().empty()) Fail("an element without a name", xml);
    (void)xml.Attribute("name");
    const unsigned choice = choices & 3;
    choices = (choices >> 2) | (choice << 6);
    if (choice == 1) {
      xml.ReadElementText();
    } else if (choice == 2 || depth > 200) {
      xml.SkipCurrentElement();
    } else {
      ReadChildren(xml, choices, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  unsigned choices = data[0];
  document = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  lines = 1 + static_cast<int>(std::count(document.begin(), document.end(), '\n'));
  TXmlReader xml(document);
  ReadChildren(xml, choices, 0);
  CheckLine(xml);
  if (xml.HasError()) {
    if (xml.ErrorString().empty()) Fail("an error without a message", xml);
    // The first error stays, and nothing more is read.
    const std::string first = xml.ErrorString();
    const int line = xml.LineNumber();
    if (xml.ReadNextStartElement()) Fail("an element read after an error", xml);
    xml.SkipCurrentElement();
    if (!xml.ReadElementText().empty()) Fail("text read after an error", xml);
    if (xml.ErrorString() != first || xml.LineNumber() != line) Fail("the error changed", xml);
  }
  return 0;
}
