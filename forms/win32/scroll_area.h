// A frame's client area scrolled over a surface child, by the frame's own
// scroll bars. The Windows API has no scroll-area control (Qt's face uses
// QScrollArea), so this is the Win32 face's own, kept apart from the form
// window that owns one.
#pragma once

#include <windows.h>

#include "forms/toolkit.h"

class TScrollArea {
 public:
  // Scrolls `surface`, a child of `frame`, both made already.
  TScrollArea(HWND frame, HWND surface, TSize extent)
      : frame_(frame), surface_(surface), extent_(extent) {}

  // The scroll bars for the client area's size now, as AutoScrollBars
  // chooses them. Called when
  // the frame is made and whenever it is resized.
  void Update();
  // A scroll bar's request (WM_HSCROLL, WM_VSCROLL) for `bar`.
  void Scroll(int bar, WPARAM request);

  TPoint Position() const;
  // The client area less the scroll bars shown.
  TSize View() const;
  void ScrollTo(TPoint position);

 private:
  // The surface where the scroll bars' positions put it.
  void PlaceSurface();

  HWND frame_;
  HWND surface_;
  TSize extent_;
  bool updating_ = false;
  // The client size, without bars, the scroll bars were last set for.
  TSize updatedFor_{-1, -1};
};
