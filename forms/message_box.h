// The program's one kind of message box, drawn by the toolkit.
#pragma once

#include <string>

// A box with the stop icon, the text as given (UTF-8, never read as markup)
// and one OK button, modal to the whole application: every other window
// takes no input while it is open. Returns when it has been dismissed, with
// the active window and the focus back where they were.
void ShowStopBox(const std::string& caption, const std::string& text);

// The math library's notice: a stop box as above that belongs to no window
// and comes to the foreground, since a calculation may be anywhere.
void ShowMathErrorNotice(const std::string& caption, const std::string& text);
