#include "forms/win32/fonts.h"

#include <cwchar>
#include <map>
#include <utility>

#include "forms/win32/text.h"

namespace {

// Which installed faces have which character set (DEFAULT_CHARSET: any).
// A form asks about the same few faces again and again, and the installed
// fonts do not change while the program runs.
class TFaceCharsets {
 public:
  bool Has(const wchar_t* face, BYTE charset) {
    const auto key = std::make_pair(std::wstring(face), charset);
    if (const auto known = answers_.find(key); known != answers_.end()) return known->second;
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM result) -> int {
          *reinterpret_cast<bool*>(result) = true;
          return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    answers_.emplace(key, found);
    return found;
  }

 private:
  std::map<std::pair<std::wstring, BYTE>, bool> answers_;
};

TFaceCharsets& FaceCharsets() {
  static TFaceCharsets faces;
  return faces;
}

// The character set that finds a face with the captions' Chinese glyphs
// when the face a description names is not installed: the font mapper
// then picks a face by set alone, and with the set a description gives
// (ANSI_CHARSET for some Chinese captions) it would pick one without them.
BYTE SetForMissingFace(BYTE charset) {
  return charset == ANSI_CHARSET ? static_cast<BYTE>(GB2312_CHARSET) : charset;
}

}  // namespace

bool FaceInstalled(const wchar_t* face) { return FaceCharsets().Has(face, DEFAULT_CHARSET); }

// Asked for by face and character set. A face that lacks the set (a
// substitute for the Chinese face without Latin glyphs, say) is asked for
// by name alone: with the set, the font mapper would pick another face, one
// without the captions' characters. A face that is not installed at all is
// asked for with a Chinese set.
OwnedFont MakeFont(const TFont& font) {
  LOGFONTW logical{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logical), &logical);
  if (font.pixelSize > 0) {
    logical.lfHeight = -font.pixelSize;
    logical.lfWidth = 0;
  }
  logical.lfCharSet = static_cast<BYTE>(font.charset);
  if (!font.family.empty()) {
    const std::wstring face = WideText(font.family);
    std::wmemset(logical.lfFaceName, L'\0', LF_FACESIZE);
    std::wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    if (logical.lfCharSet != DEFAULT_CHARSET) {
      if (!FaceInstalled(logical.lfFaceName)) {
        logical.lfCharSet = SetForMissingFace(logical.lfCharSet);
      } else if (!FaceCharsets().Has(logical.lfFaceName, logical.lfCharSet)) {
        logical.lfCharSet = DEFAULT_CHARSET;
      }
    }
  }
  return OwnedFont(CreateFontIndirectW(&logical));
}

SIZE TextSize(HFONT font, const std::wstring& text, UINT format) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  RECT rect{0, 0, 0, 0};
  SIZE size{0, 0};
  if (format != 0) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  } else {
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

int CellHeight(HFONT font) { return TextSize(font, L"0", 0).cy; }

HFONT MessageFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}
