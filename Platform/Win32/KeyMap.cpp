/*
 * Turns SDL key events into Win32 virtual-key codes and control characters. VirtualKeyFromSDL
 * takes letters from the layout's key symbol and everything else from the physical scancode
 * through ByScancode, which also reads Num Lock from the modifier state. SidedVirtualKeyFromSDL
 * gives the left and right codes that the unsided lookup folds together. ControlCharacter gives
 * the character a key-down makes for Backspace, Tab, Enter, Escape and Ctrl+letter.
 */
#include "Platform/Win32/Input.h"
#include "Platform/Win32/WindowState.h"

namespace
{
// Returns 0 for a scancode with no mapping, letter scancodes included. Digits and function keys go
// by position, so the top-row 1 key is '1' whatever the layout prints on it.
UINT ByScancode(SDL_Scancode sc, uint16_t mod)
{
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    // F13 to F24 follow F12 in the virtual-key range: F13 is 0x70 + 12 = 0x7C and F24 is 0x7C + 11
    // = 0x87.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    const bool numLock = (mod & KMOD_NUM) != 0;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    {
        // With Num Lock on, keypad 3 gives VK_NUMPAD0 + 1 + 2 = 0x63; with it off, it indexes
        // nav[2], which is VK_NEXT.
        if (numLock)
            return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
        // Without Num Lock the keypad is the navigation block.
        static const UINT nav[9] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
        return nav[sc - SDL_SCANCODE_KP_1];
    }
    switch (sc)
    {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_CLEAR: return VK_CLEAR;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_HELP: return VK_HELP;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    // Both sides of a modifier give the unsided code here; SidedVirtualKeyFromSDL tells them
    // apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    default: return 0;
    }
}
} // namespace

namespace win32
{
UINT VirtualKeyFromSDL(const SDL_Keysym& key)
{
    // Letters follow the layout; a non-Latin layout falls back to the key's place.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    // A letter key whose symbol is outside printable ASCII is named by its position. A letter key
    // whose symbol is printable but not a letter falls through to ByScancode.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z
        && !(key.sym >= 0x20 && key.sym < 0x80))
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    return ByScancode(key.scancode, key.mod);
}

// Covers only the six side-specific modifier codes and returns 0 for any other key.
UINT SidedVirtualKeyFromSDL(const SDL_Keysym& key)
{
    switch (key.scancode)
    {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
    }
}

// Returns 0 when the key makes no control character. Ctrl with a letter gives the letter's place
// in the alphabet, so Ctrl+C is 'C' - 'A' + 1 = 3; with Alt also held, it gives 0.
char32_t ControlCharacter(UINT virtualKey, uint16_t mod)
{
    switch (virtualKey)
    {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: break;
    }
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    return 0;
}
} // namespace win32
