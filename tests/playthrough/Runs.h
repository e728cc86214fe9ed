#pragma once

// The scripted runs.
#include "Driver.h"

#include <string>

namespace playthrough
{
// "first": loose data, no profile stored yet.
void WriteFirstRun(Driver& driver);
// "return": packed data, the profile the first run saved.
void WriteReturnRun(Driver& driver);
// "spells": loose data, the profile of the earlier runs with the levels from
// the one before the first spell to the fifth won (PrepareSpellRun, before the
// program starts).
void WriteSpellRun(Driver& driver);
bool PrepareSpellRun(const std::string& profilesPath, std::string& error);
// "offscript": loose data, a profile of its own made at the start; the first
// level won with its first hut upgraded before the tutorial asks for it.
void WriteOffScriptRun(Driver& driver);

// Checks every run makes after the program has exited.
void AddAfterExitChecks(Driver& driver, bool packed);
} // namespace playthrough
