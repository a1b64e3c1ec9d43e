#include "forms/win32/scroll_area.h"

#include <tuple>

#include "forms/scrolling.h"

namespace {

constexpr int kLineScroll = 16;

}  // namespace

void TScrollArea::Update() {
  // Showing or hiding one bar resizes the client area and comes back here.
  if (updating_) return;
  RECT client;
  GetClientRect(frame_, &client);
  const LONG_PTR style = GetWindowLongPtrW(frame_, GWL_STYLE);
  const TSize thickness{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  // The client area with no bar shown: the shared rule decides both bars.
  const TSize whole{client.right + ((style & WS_VSCROLL) != 0 ? thickness.width : 0),
                    client.bottom + ((style & WS_HSCROLL) != 0 ? thickness.height : 0)};
  // Showing the window reports a size again: nothing changed, nothing to do.
  if (whole == updatedFor_) return;
  updating_ = true;
  const TScrollBars bars = AutoScrollBars(extent_, whole, thickness);
  for (const auto& [bar, shown, size, page] :
       {std::tuple{SB_HORZ, bars.horizontal, extent_.width, bars.view.width},
        std::tuple{SB_VERT, bars.vertical, extent_.height, bars.view.height}}) {
    // A page shorter than the range shows the bar, one as long hides it:
    // the system then shows exactly the bars the rule chose.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = shown ? size - 1 : 0;
    info.nPage = shown ? static_cast<UINT>(page) : 1;
    SetScrollInfo(frame_, bar, &info, TRUE);
  }
  updating_ = false;
  updatedFor_ = whole;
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
