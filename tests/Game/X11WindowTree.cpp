/*
 * Walks an X server's window tree for a mapped window that a caller's predicate accepts, and reads
 * small 32-bit properties such as a window's process id. IgnoreXError keeps queries on windows
 * that vanish mid-walk from ending the test.
 */
#include "X11WindowTree.h"

namespace gametest
{
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

Window FindShownWindow(Display* display, Window parent, const std::function<bool(Display*, Window)>& wanted)
{
    Window root = None;
    Window up = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query, such as on a window already gone, yields None for that branch only.
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // A viewable child that passes the predicate wins, or else its own subtree is searched;
        // the loop stops at the first hit.
        found = wanted(display, children[i]) ? children[i] : FindShownWindow(display, children[i], wanted);
    }
    if (children)
        XFree(children);
    return found;
}
std::vector<long> PropertyItems(Display* display, Window window, const char* property, Atom type)
{
    // At most 16 items are asked for, so a longer property comes back cut to its first 16.
    constexpr long kMostItems = 16;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, kMostItems, False, type, &actual,
                           &format, &count, &left, &data)
            != Success
        || !data)
        return items;
    // Xlib hands 32-bit items over as longs.
    if (format == 32)
        items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
    return items;
}
} // namespace gametest
