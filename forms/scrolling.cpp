#include "forms/scrolling.h"

#include <algorithm>

TSize SurfaceExtent(std::span<const TRect> controls) {
  TSize extent;
  for (const TRect& bounds : controls) {
    extent.width = std::max(extent.width, bounds.x + bounds.width);
    extent.height = std::max(extent.height, bounds.y + bounds.height);
  }
  return extent;
}

TScrollBars AutoScrollBars(TSize surface, TSize client, TSize thickness) {
  TScrollBars bars;
  bars.horizontal = surface.width > client.width;
  bars.vertical = surface.height > client.height;
  // One bar taking room can make the other one needed; never more than that.
  if (bars.horizontal && !bars.vertical) {
    bars.vertical = surface.height > client.height - thickness.height;
  } else if (bars.vertical && !bars.horizontal) {
    bars.horizontal = surface.width > client.width - thickness.width;
  }
  bars.view = TSize{std::max(client.width - (bars.vertical ? thickness.width : 0), 0),
                    std::max(client.height - (bars.horizontal ? thickness.height : 0), 0)};
  bars.range = TSize{bars.horizontal ? std::max(surface.width - bars.view.width, 0) : 0,
                     bars.vertical ? std::max(surface.height - bars.view.height, 0) : 0};
  return bars;
}

int ScrollToShow(int position, int view, int begin, int end) {
  if (end > position + view) position = end - view;
  if (begin < position) position = begin;
  return position;
}

TPoint ScrollToShow(TPoint position, TSize view, const TRect& area) {
  return TPoint{ScrollToShow(position.x, view.width, area.x, area.x + area.width),
                ScrollToShow(position.y, view.height, area.y, area.y + area.height)};
}
