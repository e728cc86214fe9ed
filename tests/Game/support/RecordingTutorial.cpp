/*
 * Logs tutorial calls as "Tutorial.<call>" and records OnEvent names, in order, in `events`.
 * SetEnabled stores its flag and Update keeps dt. ResetUnfinishedSteps is the only call that
 * changes the level: it zeroes the drop chance override, sets the spot filter to -1, and clears
 * the HUD's shop and UI blocks when the level has a HUD. Both mouse-button handlers return false,
 * and OnMouseDown alone is not logged.
 */
#include "RecordingTutorial.h"

#include "CallLog.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Level/NQMap.h"

namespace gametest
{
void RecordingTutorial::OnEvent(const std::wstring& name)
{
    LogCall("Tutorial.OnEvent " + Narrow(name));
    events.push_back(name);
}

void RecordingTutorial::OnMouseMove(int x, int y)
{
    LogCall("Tutorial.OnMouseMove " + std::to_string(x) + "," + std::to_string(y));
}

bool RecordingTutorial::OnMouseDown(int, int)
{
    return false;
}

bool RecordingTutorial::OnMouseUp(int x, int y)
{
    LogCall("Tutorial.OnMouseUp " + std::to_string(x) + "," + std::to_string(y));
    return false;
}

void RecordingTutorial::Show()
{
    LogCall("Tutorial.Show");
}

void RecordingTutorial::Hide()
{
    LogCall("Tutorial.Hide");
}

void RecordingTutorial::ClearHints()
{
    LogCall("Tutorial.ClearHints");
}

void RecordingTutorial::ResetUnfinishedSteps()
{
    LogCall("Tutorial.ResetUnfinishedSteps");
    NQMap* map = Game::GetMap();
    // With no running level the reset is only logged.
    if (!map)
        return;
    map->mDropChanceOverride = 0.0f;
    map->mTutorialSpotFilter = -1;
    if (HUD::Of(map))
    {
        HUD::Of(map)->mBlockShop = 0;
        HUD::Of(map)->mBlockUI = 0;
    }
}

void RecordingTutorial::ReloadState()
{
    LogCall("Tutorial.ReloadState");
}

void RecordingTutorial::SetEnabled(bool value)
{
    LogCall(std::string("Tutorial.SetEnabled ") + (value ? "1" : "0"));
    enabled = value;
}
} // namespace gametest
