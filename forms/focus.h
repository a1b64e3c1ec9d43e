// The keyboard focus of a form: which control Tab goes to, what entering an
// edit field does, which keys act on a button and when a button is marked
// as the default one. Every toolkit asks these instead of its own habits.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "forms/toolkit.h"

// The shift keys held with a key.
struct TShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What Tab with these keys held does: next, previous (Shift), or nothing
// when Ctrl or Alt is held.
enum class TTabMove { None, Next, Previous };
TTabMove TabMoveFor(TShiftState held);

// The control the focus moves to in a cycle of `count` controls, from the
// one at `current` (nullopt: none has it, so Tab starts at the first and
// Shift+Tab at the last), wrapping, skipping those that cannot take the
// focus now. nullopt when none can.
template <class CanFocus>
std::optional<std::size_t> NextInFocusCycle(std::size_t count, std::optional<std::size_t> current,
                                            bool backward, CanFocus&& canFocus) {
  for (std::size_t step = 1; step <= count; ++step) {
    std::size_t at = 0;
    if (!current) {
      at = backward ? count - step : step - 1;
    } else {
      at = backward ? (*current + count - step) % count : (*current + step) % count;
    }
    if (canFocus(at)) return at;
  }
  return std::nullopt;
}

// Whether a control that takes the focus so selects all of its text: an
// edit field entered by the keyboard or as the window's first focus does,
// so that typing replaces it; a mouse press places the caret, and a window
// activated again leaves caret and selection as they were.
bool SelectsAllOnEntry(TControlKind kind, TFocusCause cause);

// Whether a control is drawn as the default button (the frame that shows
// that Enter presses it): a button exactly while it has the focus. There
// is no default button otherwise.
bool MarkedAsDefault(TControlKind kind, bool focused);

// Whether Enter with these keys held clicks the focused control: only a
// button, and only with no Shift, Ctrl or Alt. Esc never does anything.
bool EnterClicks(TControlKind focused, TShiftState held);
