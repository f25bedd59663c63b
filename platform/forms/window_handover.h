// How the program's windows hand over to each other as dialogs come and go, the same
// with or without a window manager:
// - the clicks of one double-click belong to the window that took the first: a window
//   a click opened, or one a closing dialog uncovered, ignores a press that comes
//   within the platform's double-click interval of a press on another window (and the
//   release and double click that belong to it);
// - when a modal window closes, the window the user returns to (the modal window now
//   on top, else the closed window's parent) is activated and so gets the keys again.
// Popups (menus, drop-down lists) take part in neither.
#pragma once

namespace platform::forms {

// Switches the hand-over on for the whole application; calling it again changes nothing.
void installWindowHandover();

}  // namespace platform::forms
