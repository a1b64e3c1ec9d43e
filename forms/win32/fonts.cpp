#include "forms/win32/fonts.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <utility>
#include <vector>

#include "forms/win32/text.h"

namespace {

// Which installed faces have which character sets. A form asks about the
// same few faces again and again, and the installed fonts do not change
// while the program runs: each face is enumerated once, with all its sets.
class TFaceCharsets {
 public:
  // DEFAULT_CHARSET: whether the face is installed at all.
  bool Has(const wchar_t* face, BYTE charset) {
    const std::vector<BYTE>& sets = SetsOf(face);
    return charset == DEFAULT_CHARSET ? !sets.empty()
                                      : std::find(sets.begin(), sets.end(), charset) != sets.end();
  }

 private:
  const std::vector<BYTE>& SetsOf(const wchar_t* face) {
    const std::wstring name(face);
    if (const auto known = sets_.find(name); known != sets_.end()) return known->second;
    // With DEFAULT_CHARSET and a face name, every set of that face is listed.
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    std::vector<BYTE> sets;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM result) -> int {
          reinterpret_cast<std::vector<BYTE>*>(result)->push_back(font->lfCharSet);
          return 1;
        },
        reinterpret_cast<LPARAM>(&sets), 0);
    ReleaseDC(nullptr, dc);
    return sets_.emplace(name, std::move(sets)).first->second;
  }

  std::map<std::wstring, std::vector<BYTE>> sets_;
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
