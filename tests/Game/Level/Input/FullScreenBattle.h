#pragma once

// A started game on a full screen too small for the framed window, so the
// window-mode key brings the size notice: the battle data with the spell
// buttons, the options and question layouts and the quiet straight level
// with the input spots. The frame manager's dialogs are opened and closed
// here as the game and their buttons do.
#include "BattleData.h"
#include "Framework/Widget/Dialog.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Game.h"
#include "Game/Hud/VessikDialog.h"
#include "GameFixture.h"
#include "InputFixture.h"
#include "LevelFixture.h"
#include "SkinnedLayouts.h"

#include <gtest/gtest.h>

namespace gametest
{
inline void WriteFullScreenBattleData(const DataRoot& data)
{
    WriteGameContent(data);
    WriteBattleData(data);
    WriteSpellButtons(data);
    data.Write("nq/strings_en.csv", InputStrings());
    data.WriteLayeredImage("nq/options", OptionsLayers());
    data.WriteLayeredImage("nq/data/mm", MessageBoxLayers());
    data.Write(LevelFilePath(0, 0, false),
               WithSpots(StraightLevelXml(WaveXml("timeout=\"100000\" spawn=\"1\"", EntryXml(units::kTank, 0.0f))),
                         InputSpots()));
}

// The monitor's work area lies below a panel the framed window does not fit beside.
inline HVResultEnum StartFullScreenTooSmall(GameRun& run)
{
    GameRun::SupplyMonitor(1366, 768, 728);
    run.WriteProfiles(ProfilesXml(1, 0));
    return run.Start();
}

inline void PushDialog(GameRun& run, VessikDialog* dialog)
{
    dialog->Load();
    run.game->mFrameManager->PushDialog(dialog, true);
}

// The dialog on top of the frame manager's stack, hidden as its button hides it.
inline void HideTopDialog(GameRun& run)
{
    auto* dialog = dynamic_cast<widget::Dialog*>(run.game->mFrameManager->GetStack().back().mFrame);
    ASSERT_NE(dialog, nullptr);
    dialog->Hide(true);
}
} // namespace gametest
