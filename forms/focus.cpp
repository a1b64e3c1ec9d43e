#include "forms/focus.h"

TTabMove TabMoveFor(TShiftState held) {
  if (held.ctrl || held.alt) return TTabMove::None;
  return held.shift ? TTabMove::Previous : TTabMove::Next;
}

bool SelectsAllOnEntry(TControlKind kind, TFocusCause cause) {
  return kind == TControlKind::Edit && cause == TFocusCause::Keyboard;
}

bool MarkedAsDefault(TControlKind kind, bool focused) {
  return kind == TControlKind::Button && focused;
}

bool EnterClicks(TControlKind focused, TShiftState held) {
  return focused == TControlKind::Button && !held.shift && !held.ctrl && !held.alt;
}
