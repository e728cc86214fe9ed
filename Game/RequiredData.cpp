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

#include <iterator>
#include <memory>

namespace
{
constexpr const wchar_t* kParticleLibrary = L"nq/fx/fx2.ptc";
// The layout of every screen and window the front end opens, the battlefield
// panel first: each is drawn from its layout and nothing else.
const wchar_t* const kScreenLayouts[] = {
    HUD::kLayout,
    HUDMainMenu::kLayout,
    HUDProfiles::kLayout,
    HUDModalMessage::kLayout,
    HUDIngameMenu::kLayout,
    HUDEpisodeSelectIOS::kLayout,
    HUDLevelSelect::kLayout,
    HUDShopWindow::kLayout,
    HUDBuyGemScreen::kLayout,
    HUDUnlockMessage::kLayout,
    HUDLevelResultWindow::kLayout,
    OptionsDialog::kLayout,
    TMessageBox::kLayout,
    NQTutorial::kHintLayout,
    NQTutorial::kSkipLayout,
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
    for (const wchar_t* path : kScreenLayouts)
    {
        const std::unique_ptr<file::ImageContainer> layout(OpenScreenLayout(path));
        if (!layout)
            return ScreenLayoutFileName(path);
        if (const std::wstring why = FindMissingScreenLayer(*layout, path); !why.empty())
        {
            file::LogDamagedDataFile(ScreenLayoutFileName(path), why);
            return ScreenLayoutFileName(path);
        }
    }
    return FindDamagedSpriteSet();
}

std::vector<std::wstring> ScreenLayouts()
{
    return std::vector<std::wstring>(std::begin(kScreenLayouts), std::end(kScreenLayouts));
}

std::wstring DamagedDataMessage(const std::wstring& name, const std::wstring& dataFolder)
{
    return L"The game's data are damaged or incomplete: " + name + L". Reinstall the game.\n\nData folder: " +
           dataFolder;
}
