#include "forms/win32/scroll_area.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kLineScroll = 16;

}  // namespace

void TScrollArea::Update() {
  // Showing or hiding one bar resizes the client area and comes back here.
  if (updating_) return;
  RECT client;
  GetClientRect(frame_, &client);
  // Showing the window reports a size again: nothing changed, nothing to do.
  if (TSize{client.right, client.bottom} == updatedFor_) return;
  updating_ = true;
  for (int pass = 0; pass < 3; ++pass) {
    for (const auto& [bar, size, page] : {std::tuple{SB_HORZ, extent_.width, client.right},
                                          std::tuple{SB_VERT, extent_.height, client.bottom}}) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMin = 0;
      info.nMax = std::max(size - 1, 0);
      info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
      SetScrollInfo(frame_, bar, &info, TRUE);
    }
    RECT after;
    GetClientRect(frame_, &after);
    const bool settled = after.right == client.right && after.bottom == client.bottom;
    client = after;
    if (settled) break;
  }
  updating_ = false;
  updatedFor_ = TSize{client.right, client.bottom};
  PlaceSurface();
}

void TScrollArea::PlaceSurface() {
  SCROLLINFO horizontal{sizeof(horizontal), SIF_POS, 0, 0, 0, 0, 0};
  SCROLLINFO vertical{sizeof(vertical), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(frame_, SB_HORZ, &horizontal);
  GetScrollInfo(frame_, SB_VERT, &vertical);
  SetWindowPos(surface_, nullptr, -horizontal.nPos, -vertical.nPos, extent_.width, extent_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TScrollArea::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(frame_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= kLineScroll;
      break;
    case SB_LINEDOWN:
      position += kLineScroll;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(frame_, bar, &info, TRUE);
  PlaceSurface();
}

TPoint TScrollArea::Position() const {
  return TPoint{GetScrollPos(frame_, SB_HORZ), GetScrollPos(frame_, SB_VERT)};
}

TSize TScrollArea::View() const {
  RECT client;
  GetClientRect(frame_, &client);
  return TSize{client.right, client.bottom};
}

void TScrollArea::ScrollTo(TPoint position) {
  SetScrollPos(frame_, SB_HORZ, position.x, TRUE);
  SetScrollPos(frame_, SB_VERT, position.y, TRUE);
  PlaceSurface();
}
