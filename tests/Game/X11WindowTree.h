#pragma once

// Finding another program's windows on the X server the test runs on.
#include <X11/Xlib.h>

#include <functional>
#include <vector>

namespace gametest
{
// Windows come and go while the tree is walked: a query on one just gone must
// not end the test, as Xlib's default handler would. Install with XSetErrorHandler.
int IgnoreXError(Display* display, XErrorEvent* error);

// The first mapped window under parent, depth first, that wanted accepts (a
// window manager reparents top-level windows into its frames); None when none does.
Window FindShownWindow(Display* display, Window parent, const std::function<bool(Display*, Window)>& wanted);
// The 32-bit items of a window's property of the type; empty when it has none.
std::vector<long> PropertyItems(Display* display, Window window, const char* property, Atom type);
} // namespace gametest
