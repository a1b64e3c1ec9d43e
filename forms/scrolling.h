// The scrolling client area of a form (AutoScroll): the controls lie on a
// surface exactly as large as their extent, and the client area scrolls
// over it when it is smaller. Every toolkit draws the bars these give.
#pragma once

#include <span>

#include "forms/toolkit.h"

// The surface the controls on it need: from the origin to their furthest
// right and bottom edges.
TSize SurfaceExtent(std::span<const TRect> controls);

// The scroll bars a client area shows over a surface, and what is left
// of the client area for the view.
struct TScrollBars {
  bool horizontal = false;
  bool vertical = false;
  // The client area less the bars shown.
  TSize view;
  // The furthest each bar scrolls (0 where it is not shown).
  TSize range;
  friend bool operator==(const TScrollBars&, const TScrollBars&) = default;
};

// A bar shows exactly when the surface is larger than the client area that
// way, counting the room the other bar takes once that one shows.
// `thickness`: the vertical bar's width and the horizontal bar's height.
TScrollBars AutoScrollBars(TSize surface, TSize client, TSize thickness);

// The scroll position along one axis that shows [begin, end) of the
// surface in a view `view` long, scrolled to `position` now: the least
// change; the beginning wins when the view is too short for all of it.
int ScrollToShow(int position, int view, int begin, int end);

// Both axes: `area` (surface coordinates) in a view of `view` scrolled to
// `position`.
TPoint ScrollToShow(TPoint position, TSize view, const TRect& area);
