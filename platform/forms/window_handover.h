// How the program's windows hand over to each other as dialogs come and go, the same
// with or without a window manager:
// - the clicks of one double-click belong to the window that took the first: a window
//   a click opened, or one a closing dialog uncovered, ignores a press that comes
//   within the platform's double-click interval of a press on another window (and the
//   release and double click that belong to it);
// - when a modal window closes, the window the user returns to (the modal window now
//   on top, else the closed window's parent) is activated and so gets the keys again.
// - a window the window manager minimises is shown again at once: the program's
//   windows have no task bar entry to come back from, and some managers minimise a
//   modal dialog's opener with it.
// Popups (menus, drop-down lists) take no part in the clicks' rule.
#pragma once

namespace platform::forms {

// Switches the hand-over on for the whole application; calling it again changes nothing.
void installWindowHandover();

}  // namespace platform::forms
