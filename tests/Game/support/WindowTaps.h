#pragma once

// Taps made on the started game's window: SDL events at the window's point,
// read off the system as a frame reads them and turned into the window's
// messages by the stand-in's pump, so the game sees them as the player's.
class Game;

namespace gametest
{
struct WindowPoint
{
    int x = 0;
    int y = 0;
};

// The window point the game maps onto the logical point, by its own mapping
// turned round.
WindowPoint WindowPointOf(Game& game, float x, float y);
// The player's move, press and release at the window point, read off the
// system now and waiting for the game, one message a frame.
void MakeWindowTap(const Game& game, WindowPoint at);
// The game handles one waiting message, without the frame after it.
void HandleOneMessage(const Game& game);
// The game handles what waits for its window (what a switch of the window
// mode sent it, say), so that the next message handled is the next made.
void HandleWaitingMessages(const Game& game);
// The game handles a quick second press at the window point, made now, as
// the system sends it: a double click in place of the press (its move and
// release are the caller's).
void HandleDoubleClick(const Game& game, WindowPoint at);
} // namespace gametest
