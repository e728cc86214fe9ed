#include "Game/RequiredData.h"

#include "Core/File/DataFile.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/SpriteAtlasCheck.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDBuyGemScreen.h"
#include "Game/Hud/HUDEpisodeSelectIOS.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/ScreenLayout.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NeededPictures.h"

#include <algorithm>
#include <memory>
#include <span>

namespace
{
constexpr const wchar_t* kParticleLibrary = L"nq/fx/fx2.ptc";
// The layout of every screen and window the front end opens, the battlefield
// panel first, with the layers its code names: each is drawn from its layout
// and nothing else.
struct ScreenLayoutNeeds
{
    const wchar_t* layout;
    std::span<const wchar_t* const> layers;
};
const ScreenLayoutNeeds kScreenLayouts[] = {
    {HUD::kLayout, HUD::kNeededLayers},
    {HUDMainMenu::kLayout, HUDMainMenu::kNeededLayers},
    {HUDProfiles::kLayout, HUDProfiles::kNeededLayers},
    {HUDModalMessage::kLayout, HUDModalMessage::kNeededLayers},
    {HUDIngameMenu::kLayout, HUDIngameMenu::kNeededLayers},
    {HUDEpisodeSelectIOS::kLayout, HUDEpisodeSelectIOS::kNeededLayers},
    {HUDLevelSelect::kLayout, HUDLevelSelect::kNeededLayers},
    {HUDShopWindow::kLayout, HUDShopWindow::kNeededLayers},
    {HUDBuyGemScreen::kLayout, HUDBuyGemScreen::kNeededLayers},
    {HUDUnlockMessage::kLayout, HUDUnlockMessage::kNeededLayers},
    {HUDLevelResultWindow::kLayout, HUDLevelResultWindow::kNeededLayers},
    {OptionsDialog::kLayout, OptionsDialog::kNeededLayers},
    {TMessageBox::kLayout, TMessageBox::kNeededLayers},
    // The hints are named by the tutorial's script, not by code.
    {NQTutorial::kHintLayout, {}},
    {NQTutorial::kSkipLayout, NQTutorial::kSkipNeededLayers},
};
} // namespace

std::wstring FindDamagedGameData(const GameWindow& board)
{
    if (!LocalStrings::Instance()->IsLoaded())
        return LocalStrings::kFileName;
    // Every effect the game plays comes from the one library.
    if (render::ParticleSystem::Instance()->mEmitters.empty())
        return kParticleLibrary;
    for (const wchar_t* name : GameWindow::kFontNames)
    {
        const resource::ResourceHandle<render::BMFont> font = board.GetFont(name);
        if (!font || !font->IsLoaded())
            return name;
    }
    // Refused or empty balance sheets: no tower to build, no enemy, no episode.
    if (const NQMap* level = board.GetLevel(); level && !level->GetDamagedData().empty())
        return level->GetDamagedData();
    for (const auto& [path, needed] : kScreenLayouts)
    {
        const std::unique_ptr<file::ImageContainer> layout(OpenScreenLayout(path));
        if (!layout)
            return ScreenLayoutFileName(path);
        if (const std::wstring why = FindMissingScreenLayer(*layout, needed); !why.empty())
        {
            file::LogDamagedDataFile(ScreenLayoutFileName(path), why);
            return ScreenLayoutFileName(path);
        }
    }
    if (const std::wstring set = FindDamagedSpriteSet(); !set.empty())
        return set;
    // Drawn as nothing, a unit, a dart or a part of the battle HUD would be lost on the player.
    const NQMap* level = board.GetLevel();
    return FindUndrawnPicture(PlayPictures(level ? level->mUnitDatabase : nullptr, level ? level->mSpellTable : nullptr));
}

std::vector<std::wstring> ScreenLayouts()
{
    std::vector<std::wstring> layouts;
    for (const ScreenLayoutNeeds& screen : kScreenLayouts)
        layouts.emplace_back(screen.layout);
    return layouts;
}

std::vector<std::wstring> NeededScreenLayers(const std::wstring& path)
{
    std::vector<std::wstring> layers;
    for (const ScreenLayoutNeeds& screen : kScreenLayouts)
    {
        if (path != screen.layout)
            continue;
        // Two windows drawn from one layout may name a layer each.
        for (const wchar_t* name : screen.layers)
            if (std::find(layers.begin(), layers.end(), name) == layers.end())
                layers.emplace_back(name);
    }
    return layers;
}

std::wstring DamagedDataMessage(const std::wstring& name, const std::wstring& dataFolder)
{
    return L"The game's data are damaged or incomplete: " + name + L". Reinstall the game.\n\nData folder: " +
           dataFolder;
}

std::wstring SlowStartMessage(const std::wstring& costliest, const std::wstring& dataFolder)
{
    return L"The game took too long to start: its files cost more than a start may spend, the most " + costliest +
           L". Reinstall the game, or start it again on a less busy computer.\n\nData folder: " + dataFolder;
}
