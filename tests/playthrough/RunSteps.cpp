/*
 * Shared lookups and steps of the playthrough runs. The lookups find the HUD's top window, a
 * window's slot text, the top modal dialog and the current profile, and return empty or null
 * instead of failing. Targets are lambdas evaluated when the driver acts, so they see the screen
 * as it is then. The steps only queue waits and clicks on the driver's script, and ToTheFirstLevel
 * composes Start, TapThroughSplashAndIntro and GoTo for a run with no profile stored.
 */
#include "RunSteps.h"

#include "Framework/GameApplication.h"
#include "Framework/Widget/Dialog.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDLevelPlate.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Targets.h"

#include <tinyxml2.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace playthrough
{
namespace
{
// Turns the game gets to load its content and reach the splash screens.
constexpr int kStartTurns = 900;
} // namespace

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HUDWindow* TopWindow()
{
    NQMap* map = Driver::Map();
    // Null when no level object runs or its HUD is missing.
    return map && HUD::Of(map) ? HUD::Of(map)->GetTopWindow() : nullptr;
}

std::wstring SlotText(const HUDWindow* window, const std::wstring& slot)
{
    if (!window)
        return {};
    // A linear scan in which the first slot with the name wins.
    for (const auto& [name, text] : window->mTexts)
        if (name == slot)
            return text;
    return {};
}

std::string ReadCurrentProfile(const std::string& path)
{
    tinyxml2::XMLDocument profiles;
    // A missing file or a missing Profiles root gives an empty name.
    if (profiles.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !profiles.FirstChildElement("Profiles"))
        return {};
    const char* current = profiles.FirstChildElement("Profiles")->Attribute("currentProfile");
    return current ? current : "";
}

Target LevelPlate(int level)
{
    return [level]() -> std::optional<Point> {
        auto* select = dynamic_cast<HUDLevelSelect*>(TopWindow());
        // Nullopt when the top window is not a level select or the index is past its plates.
        if (!select || level >= int(select->mPlates.size()))
            return std::nullopt;
        const HUDLevelPlate* plate = select->mPlates[size_t(level)];
        // Integer halving, e.g. rect {100, 200, 151, 80} gives (175, 240).
        return Point{float(plate->mRect[0] + plate->mRect[2] / 2), float(plate->mRect[1] + plate->mRect[3] / 2)};
    };
}

widget::Dialog* TopDialog()
{
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mFrameManager)
        return nullptr;
    const auto& stack = application->mFrameManager->GetStack();
    // Searches from the newest frame back, so the topmost modal dialog is found; a modal frame
    // that is no Dialog gives null.
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry)
        if (entry->mKind == widget::FrameManager::kModalDialog)
            return dynamic_cast<widget::Dialog*>(entry->mFrame);
    return nullptr;
}

Target ScreenCentre()
{
    // The middle of the 1024 by 768 logical screen that Start checks.
    return [] { return std::optional<Point>(Point{512.0f, 384.0f}); };
}

void Start(Driver& driver)
{
    // Up to 900 turns, 30 s, for loading.
    driver.WaitState("start: the splash screens open", screen::kSplashScreens, kStartTurns);
    driver.GetScript().Check("start: full screen at the display's size", [&driver](std::string& why) {
        const std::optional<DisplayMapping> mapping = driver.Mapping();
        if (!mapping)
            return why = "no display mapping", false;
        // The offscreen driver's one display is the logical size: logical = window.
        const Point corner = ToWindow(*mapping, {1024.0f, 768.0f});
        // The logical corner must land within half a pixel of 1024, 768.
        if (std::abs(corner.x - 1024.0f) > 0.5f || std::abs(corner.y - 768.0f) > 0.5f)
            return why = "the logical corner maps to " + std::to_string(corner.x) + ", " + std::to_string(corner.y),
                   false;
        return true;
    });
}

void TapThroughSplashAndIntro(Driver& driver, const std::string& run)
{
    Script& script = driver.GetScript();
    script.WaitUntil(run + ": the logos show", [] { return dynamic_cast<NQSplashScreens*>(TopWindow()) != nullptr; });
    // The press that ends the logos opens the video, whose release may end it too.
    driver.TapUntil(run + ": tap through the logos and the intro", ScreenCentre(),
                    [] { return Driver::ScreenState() == screen::kMainMenu; }, 10 * kOneSecond);
}

void ToTheFirstLevel(Driver& driver, const std::string& run)
{
    Start(driver);
    TapThroughSplashAndIntro(driver, run);
    driver.ClickLayer(run + ": play", "nq/main_menu", "button/b2_play/pos");
    driver.WaitState(run + ": the name input opens", screen::kNewProfileName);
    driver.ClickLayer(run + ": the proposed name", "nq/data/mm", "button/b1_ok/pos");
    driver.WaitState(run + ": the episode select opens", screen::kEpisodeSelect);
    driver.WaitTurns(run + ": show effects", kShowEffectTurns);
    GoTo(driver, run + ": episode 1", "nq/episode_select", "plates/chapter_01", screen::kLevelSelect);
    driver.Click(run + ": tap level 1", LevelPlate(0));
    driver.WaitState(run + ": the unlock message opens", screen::kUnlockMessage, 10 * kOneSecond);
    driver.WaitTurns(run + ": unlock message show effects", kShowEffectTurns);
    // The window's ok is tapped until the level plays.
    driver.TapUntil(run + ": ok until the level plays", WindowButton(L"ok"),
                    [] { return Driver::ScreenState() == screen::kPlaying; });
}

void GoTo(Driver& driver, const std::string& name, const std::string& image, const std::string& layer, int state)
{
    // Click, then the target state, then the show effects, so the screen is ready for a
    // screenshot.
    driver.ClickLayer(name, image, layer);
    driver.WaitState(name + ": the screen opens", state);
    driver.WaitTurns(name + ": show effects", kShowEffectTurns);
}
} // namespace playthrough
