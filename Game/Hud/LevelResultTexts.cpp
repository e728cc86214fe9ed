/*
 * Fills a level-result window's texts: a heading from episode, level and mode, then the mode's
 * name and score lines that start at zero, with the gems gained.
 */
#include "Game/Hud/LevelResultTexts.h"

#include "Game/Data/DecimalText.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDWindow.h"

std::wstring GetModeName(int32_t mode)
{
    switch (mode)
    {
    case 0:
        return LocalText(L"diff_easy");
    case 1:
        return LocalText(L"diff_normal");
    case 2:
        return LocalText(L"diff_hard");
    default:
        return LocalText(L"");
    }
}

void SetLevelResultHeading(HUDWindow& window, int32_t episode, int32_t level, int32_t mode)
{
    // Without a game or root board the window keeps whatever font it had.
    if (Game* game = Game::Get(); game && game->GetRootBoard())
        window.SetFont(game->GetRootBoard()->GetFont(GameWindow::kFontNormal));
    // The key takes the zero-based episode, while the heading shows episode and level plus one:
    // hardcore, episode 2, level 0 gives key "episodeHardcore2" and the text "<name> 3 - 1".
    const std::wstring episodeKey =
        (mode == gamemode::kHardcore ? L"episodeHardcore" : L"episode") + DecimalText(episode);
    window.SetText(L"levelName",
                   LocalText(episodeKey) + L" " + DecimalText(episode + 1) + L" - " + DecimalText(level + 1));
}

void SetLevelResultTexts(HUDWindow& window, int32_t mode, int32_t gemsGained)
{
    // The score lines start at 0; the window counts them up.
    window.SetText(L"gameName", GetModeName(mode));
    window.SetText(L"killScore", LocalText(L"game_kill_score") + L"0");
    window.SetText(L"goldBonus", L"");
    window.SetText(L"lifeBonus", LocalText(L"game_life_bonus") + L"0");
    window.SetText(L"totalScore", LocalText(L"game_total_score") + L"0");
    window.SetText(L"gems", LocalText(L"gems") + L": " + DecimalText(gemsGained));
}
