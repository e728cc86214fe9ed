#pragma once

// A tap on the level as the pointer gives one: the press, then its release
// at the same point. A release alone acts on nothing.
class NQMap;

namespace gametest
{
void Tap(NQMap& map, int x, int y);
} // namespace gametest
