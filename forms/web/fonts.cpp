#include "forms/web/fonts.h"

#include <string_view>

namespace {

struct TFaceStack {
  std::string_view face;
  std::string_view stack;
};

// The Song faces of Windows, macOS and Linux stand for "宋体", and the
// sans-serif faces of each system for the dialog face.
constexpr TFaceStack kStacks[] = {
    {"宋体",
     R"(SimSun, "NSimSun", "Songti SC", STSong, "AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", serif)"},
    {"MS Sans Serif", R"("MS Sans Serif", "Microsoft Sans Serif", Tahoma, Arial, sans-serif)"},
};

// A face name as a CSS string: quoted, with quotes and backslashes escaped.
std::string Quoted(std::string_view face) {
  std::string quoted = "\"";
  for (char c : face) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n' || c == '\r') continue;
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string CssFontFamily(const TFont& font) {
  if (font.family.empty()) return "sans-serif";
  for (const TFaceStack& stack : kStacks) {
    if (stack.face == font.family) return std::string(stack.stack);
  }
  return Quoted(font.family) + ", sans-serif";
}

const char* CssColour(TSystemColour colour) {
  switch (colour) {
    case TSystemColour::BtnFace:
      return "ButtonFace";
    case TSystemColour::BtnText:
      return "ButtonText";
    case TSystemColour::Window:
      return "Field";
    case TSystemColour::WindowText:
      return "FieldText";
  }
  return "CanvasText";
}
