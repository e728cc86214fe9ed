/*
 * Drives the "return" playthrough, a run over the profile an earlier run saved. It starts the game
 * and taps through the logos, then checks the greeting and the saved stars, skips the tutorial on
 * level 2, pauses through a lost device, loses level 2 twice, and sets the music to half in the
 * options before quitting. Each step queues named waits, clicks and checks on the driver's script;
 * the checks read live game objects or profiles.xml through tinyxml2. Values a later check
 * compares against are kept in shared_ptrs captured by the lambdas, because the checks run when
 * the script reaches them, not when they are queued. The steps must run in the order
 * WriteReturnRun calls them, since each starts on the screen the previous one left.
 */
#include "Runs.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Widget/DialogAnimEffects.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDConfirmTutorialCancelDialog.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/HUDLevelPlate.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/SliderLayer.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Hud/TutorialButton.h"
#include "Game/Hud/VessikSlider.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Platform/D3D9/TestSupport.h"
#include "RunSteps.h"
#include "Targets.h"

#include "Core/Base/TextEncoding.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace playthrough
{
namespace
{
// The second level: its plate index and its record's "n".
constexpr int kSecondLevel = 1;
// The tutorial's lesson on buying a build spot, the first of the second level.
constexpr int kSpotLessonStep = 5;
// Mixed music louder than this is audible.
constexpr float kAudibleRms = 0.01f;
// The music slider is dragged to this value, and the stored one must lie this near it.
constexpr float kHalfVolume = 0.5f;
// A stored "0.52" is 0.02 from half and passes; "0.56" is 0.06 away and fails.
constexpr float kVolumeTolerance = 0.05f;
// Half the volume takes the music's RMS well below this share of what it was.
constexpr float kLowerRmsShare = 0.8f;
// Turns the lost device must present nothing, and turns it gets to come back.
constexpr int kLostTurns = 10;
// Upper bound on waiting for any new frame once focus returns; the wait ends as soon as one is
// presented.
constexpr int kResetTurns = 60;
// Level 2 with nothing built is lost in its fourth wave, about 80 s at double speed.
constexpr int kLossTurns = 120 * kOneSecond;

// Null when no level object runs or the top window is not a level select, since dynamic_cast of a
// null pointer gives null.
HUDLevelSelect* LevelSelect() { return dynamic_cast<HUDLevelSelect*>(TopWindow()); }

HUDWindow* ConfirmOverlay()
{
    Game* game = Game::Get();
    // Null when there is no game, no root board or nothing in the confirmation slot; callers treat
    // null as the dialog being closed.
    return game && game->GetRootBoard() ? game->GetRootBoard()->GetOverlay(GameWindow::kConfirmSlot) : nullptr;
}

// Frames the render device has presented, from the D3D9 test counters; 0 when the renderer is not
// the DX9 one or has no device.
uint64_t Presents()
{
    Game* game = Game::Get();
    auto* render = game ? dynamic_cast<render::RenderDX9*>(game->mRender) : nullptr;
    // A result of 0 cannot be told apart from a device that has presented nothing, so the frame
    // checks only compare counts.
    return render && render->GetDevice() ? d3d9test::Counters(render->GetDevice()).presents : 0;
}

// Probes of a layout's root picture, for a screenshot.
std::function<std::vector<Probe>()> PictureProbes(const Driver& driver, std::string image, std::string layer)
{
    // Root, image and layer are captured by value, so the probes are computed from the layout when
    // the screenshot runs, after this function has returned.
    return [root = driver.Config().layoutRoot, image, layer] { return LayoutProbes(root, image, layer); };
}

std::string Narrow(const std::wstring& text) { return base::WideToUtf8(text); }

// Copies the four ints in order into a float Rect; LevelPlate's centre maths treats them as x, y,
// width and height.
Rect RectOf(const int rect[4]) { return {float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3])}; }

// The level select's back, clear of the plates drawn over it.
std::vector<Probe> LevelSelectProbes(const Driver& driver)
{
    // The plates' rects go to LayoutProbes so that the probes avoid them; with no level select on
    // top the list stays empty.
    std::vector<Rect> plates;
    if (HUDLevelSelect* select = LevelSelect())
        for (const HUDLevelPlate* plate : select->mPlates)
            plates.push_back(RectOf(plate->mRect));
    // Same layout root as the screenshot helpers, read when the lambda in SavedProgress calls
    // this.
    return LayoutProbes(driver.Config().layoutRoot, "nq/level_select", "back", plates);
}

// A level's record in profiles.xml: its attributes by name; empty when it has none.
std::map<std::string, std::string> LevelRecord(const std::string& profilesPath, const std::string& profile,
                                               int level)
{
    // A missing or malformed file gives an empty record, which the progress check treats as a
    // failure.
    tinyxml2::XMLDocument document;
    if (document.LoadFile(profilesPath.c_str()) != tinyxml2::XML_SUCCESS)
        return {};
    const tinyxml2::XMLElement* root = document.FirstChildElement("Profiles");
    for (const tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p;
         p = p->NextSiblingElement("Profile"))
    {
        // Attribute with a value returns non-null only when the attribute equals it, so only the
        // named profile with a levels element is searched.
        if (!p->Attribute("name", profile.c_str()) || !p->FirstChildElement("levels"))
            continue;
        for (const tinyxml2::XMLElement* e = p->FirstChildElement("levels")->FirstChildElement("level"); e;
             e = e->NextSiblingElement("level"))
        {
            // A missing "n" reads as -1 and never matches a level of 0 or more; a missing episode
            // or mode reads as 0 and so matches.
            if (e->IntAttribute("n", -1) != level || e->IntAttribute("episode") != 0 || e->IntAttribute("mode") != 0)
                continue;
            std::map<std::string, std::string> attributes;
            // Every attribute is copied as text, so comparing two records compares all their
            // attributes, not just the stars.
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                attributes[a->Name()] = a->Value();
            // The first matching record wins; later duplicates are ignored.
            return attributes;
        }
    }
    return {};
}

// One element of the current profile in profiles.xml, e.g. "tutorial" or "music".
std::optional<std::string> ProfileAttribute(const std::string& profilesPath, const char* element,
                                            const char* attribute)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(profilesPath.c_str()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    const tinyxml2::XMLElement* root = document.FirstChildElement("Profiles");
    // Without a currentProfile attribute the loop does not run and the result is nullopt.
    const char* current = root ? root->Attribute("currentProfile") : nullptr;
    for (const tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; current && p;
         p = p->NextSiblingElement("Profile"))
    {
        if (!p->Attribute("name", current))
            continue;
        const tinyxml2::XMLElement* e = p->FirstChildElement(element);
        const char* value = e ? e->Attribute(attribute) : nullptr;
        // The first profile with the current name decides: a missing element or attribute gives
        // nullopt without searching further profiles.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    return std::nullopt;
}

// The map is ordered by name, so a record prints as e.g. `episode="0" mode="0" n="1" stars="0"`;
// an empty one prints "no record".
std::string Describe(const std::map<std::string, std::string>& record)
{
    std::string text;
    for (const auto& [name, value] : record)
        text += (text.empty() ? "" : " ") + name + "=\"" + value + "\"";
    return text.empty() ? "no record" : text;
}

bool MusicStoredAtHalf(const std::string& profilesPath, std::string& why)
{
    const std::optional<std::string> stored = ProfileAttribute(profilesPath, "music", "v");
    // atof reads non-numeric text as 0, which fails; "0.5" passes and "1" fails.
    if (stored && std::fabs(std::atof(stored->c_str()) - kHalfVolume) <= kVolumeTolerance)
        return true;
    // `why` is written only on failure, naming the stored text or "(none)".
    why = "profiles.xml has music v=\"" + stored.value_or("(none)") + "\"";
    return false;
}

// LastSecondRms is read when the script reaches the check, not when it is queued.
void AudibleCheck(Driver& driver, const std::string& name)
{
    driver.GetScript().Check(name, [&driver](std::string& why) {
        if (driver.LastSecondRms() > kAudibleRms)
            return true;
        why = "the last second's RMS is " + std::to_string(driver.LastSecondRms());
        return false;
    });
}

void Greeting(Driver& driver)
{
    // The show effects finish first so the greeting slot holds its final text.
    driver.WaitTurns("greeting: show effects", kShowEffectTurns);
    driver.GetScript().Check("greeting: the main menu greets Tester", [](std::string& why) {
        const std::wstring greeting = SlotText(TopWindow(), L"greet");
        if (greeting.find(L"Tester") != std::wstring::npos)
            return true;
        why = "the greeting reads '" + Narrow(greeting) + "'";
        return false;
    });
    driver.Screenshot("greeting", PictureProbes(driver, "nq/main_menu", "back"));
    // 45 turns, one and a half seconds at 30 turns each, before the last second's RMS is judged.
    driver.WaitTurns("greeting: music for a second", kOneSecond + kOneSecond / 2);
    AudibleCheck(driver, "greeting: the main-menu music is audible");
}

// Level 1 shows the first run's stars, level 2 is open and level 3 still locked.
bool SavedStarsShown(std::string& why)
{
    // At least three plates are needed, since the third one (index 2) is read too.
    HUDLevelSelect* select = LevelSelect();
    if (!select || int(select->mPlates.size()) <= kSecondLevel + 1)
        return why = "no level select with three plates", false;
    const HUDLevelPlate& first = *select->mPlates[0];
    const HUDLevelPlate& second = *select->mPlates[kSecondLevel];
    const HUDLevelPlate& third = *select->mPlates[kSecondLevel + 1];
    // Level 1 must be complete with the maximum stars; e.g. two stars out of three fails, naming
    // "2".
    if (!first.mComplete || first.mStars != HUDLevelPlate::kMaxStars)
        return why = "level 1 shows " + std::to_string(first.mStars) + " stars", false;
    // Level 2 must be open, incomplete and starless, as a first run that only won level 1 leaves
    // it.
    if (!second.mOpen || second.mComplete || second.mStars != 0)
        return why = "level 2 is not open and incomplete", false;
    if (third.mOpen)
        return why = "level 3 is open", false;
    return true;
}

void SavedProgress(Driver& driver)
{
    // With a profile already stored, play leads straight to the episode select, with no name input
    // as in ToTheFirstLevel.
    GoTo(driver, "saved progress: play", "nq/main_menu", "button/b2_play/pos", screen::kEpisodeSelect);
    GoTo(driver, "saved progress: episode 1", "nq/episode_select", "plates/chapter_01", screen::kLevelSelect);
    driver.GetScript().Check("saved progress: level 1 has the first run's stars, level 2 is open", SavedStarsShown);
    driver.Screenshot("level_select_saved", [&driver] { return LevelSelectProbes(driver); });
}

void TutorialSkipped(Driver& driver)
{
    Script& script = driver.GetScript();
    // Level 2's plate centre is computed when the click runs, from the plates then on screen.
    driver.Click("tutorial: tap level 2", LevelPlate(kSecondLevel));
    // Ten seconds for the level to load and show its unlock message.
    driver.WaitState("tutorial: the unlock message opens", screen::kUnlockMessage, 10 * kOneSecond);
    driver.WaitTurns("tutorial: unlock message show effects", kShowEffectTurns);
    driver.ClickLayer("tutorial: close the unlock message", "nq/data/message", "button/ok");
    script.WaitUntil("tutorial: the spot lesson starts", [] {
        const NQTutorial* tutorial = NQTutorial::Find();
        // The tutorial must be enabled, visible and have its skip button before its steps count.
        if (!tutorial || !tutorial->mEnabled || !tutorial->mVisible || !tutorial->mSkipButton)
            return false;
        for (const NQTutorialStep* step : tutorial->mSteps)
            if (step->mId == kSpotLessonStep)
                return step->mState == NQTutorialStep::kActive;
        return false;
    });
    // The level's name banner goes first: it is drawn over the confirmation.
    script.WaitUntil("tutorial: the level's banner has gone", [] {
        Game* game = Game::Get();
        return game && game->GetRootBoard() && !game->GetRootBoard()->GetOverlay(GameWindow::kBannerSlot);
    }, 10 * kOneSecond);
    driver.ClickLayer("tutorial: skip", "nq/data/tutorial/skip", "button/b4_normal");
    script.WaitUntil("tutorial: the confirmation opens",
                     [] { return dynamic_cast<HUDConfirmTutorialCancelDialog*>(ConfirmOverlay()) != nullptr; });
    driver.WaitTurns("tutorial: confirmation show effects", kShowEffectTurns);
    driver.Screenshot("tutorial_skip", PictureProbes(driver, "nq/data/mm", "back"));
    driver.ClickLayer("tutorial: ok", "nq/data/mm", "button/b1_ok/pos");
    // The slot empties when the confirmation closes.
    script.WaitUntil("tutorial: the confirmation closes", [] { return ConfirmOverlay() == nullptr; });
    // Both the live tutorial and profiles.xml must agree; no tutorial object counts as disabled.
    script.Check("tutorial: disabled and saved", [&driver](std::string& why) {
        const NQTutorial* tutorial = NQTutorial::Find();
        if (tutorial && tutorial->mEnabled)
            return why = "the tutorial is still enabled", false;
        const std::optional<std::string> avail = ProfileAttribute(driver.ProfilesPath(), "tutorial", "avail");
        // A missing attribute is nullopt, which differs from "false" and fails.
        if (avail != "false")
            return why = "profiles.xml has tutorial avail=\"" + avail.value_or("(none)") + "\"", false;
        return true;
    });
}

// Presses a speed button of the panel until the game runs at `speed`.
void SetSpeed(Driver& driver, const std::string& name, const wchar_t* button, float speed)
{
    // The speed is compared exactly, so it must be a value the button sets, e.g. 2.0f; the game
    // must also be playing.
    driver.TapUntil(name, HudButton(button), [speed] {
        const NQMap* map = Driver::Map();
        return map && map->mSpeed == speed && map->mScreenState == screen::kPlaying;
    });
}

void Play(Driver& driver)
{
    // The skipped lesson had paused the game: the skip gives back the speed from before it.
    driver.GetScript().Check("play: the game runs again, nothing blocked", [](std::string& why) {
        const NQMap* map = Driver::Map();
        // Speed 1.0 and no UI block count mark the game as running again after the skip.
        if (map && map->mSpeed == 1.0f && HUD::Of(map) && HUD::Of(map)->mBlockUI == 0)
            return true;
        // Only the speed is reported, even when the HUD or its block count is what failed.
        why = map ? "speed " + std::to_string(map->mSpeed) : "no level";
        return false;
    });
    SetSpeed(driver, "play: speed", L"speed_btn", 2.0f);
    driver.WaitTurns("play: level music for a second", 2 * kOneSecond);
    AudibleCheck(driver, "play: the level music is audible");
}

void IngameMenu(Driver& driver)
{
    Script& script = driver.GetScript();
    // Losing focus deactivates the game, which must open the in-game menu.
    driver.Focus("in-game menu: focus lost", false);
    driver.WaitState("in-game menu: the deactivation opens it", screen::kIngameMenu);
    // While the full-screen device is lost nothing is presented.
    auto presents = std::make_shared<uint64_t>(0);
    // The count is taken when the script reaches this step, after the menu opened.
    script.Do("in-game menu: presents so far", [presents] { *presents = Presents(); });
    driver.WaitTurns("in-game menu: the device stays lost", kLostTurns);
    script.Check("in-game menu: frames stopped", [presents](std::string& why) {
        // Any frame presented in the ten turns after the snapshot fails the check.
        if (Presents() == *presents)
            return true;
        why = std::to_string(Presents() - *presents) + " frames presented on a lost device";
        return false;
    });
    driver.Focus("in-game menu: focus gained", true);
    // Up to 60 turns for the device to come back and present a new frame.
    script.WaitUntil("in-game menu: frames resume", [presents] { return Presents() > *presents; }, kResetTurns);
    driver.WaitTurns("in-game menu: show effects", kShowEffectTurns);
    script.Check("in-game menu: shown", [](std::string& why) {
        if (Driver::ScreenState() == screen::kIngameMenu && dynamic_cast<HUDIngameMenu*>(TopWindow()))
            return true;
        why = "state " + std::to_string(Driver::ScreenState()) + " without the in-game menu on top";
        return false;
    });
    driver.Screenshot("ingame_menu", PictureProbes(driver, "nq/data/ingame", "back"));
    driver.ClickLayer("in-game menu: resume", "nq/data/ingame", "button/b1_resume/pos");
    driver.WaitState("in-game menu: play resumes", screen::kPlaying);
    // Pressed again until the game plays at 2.0, whatever speed resuming left.
    SetSpeed(driver, "in-game menu: speed again", L"speed_btn", 2.0f);
}

void Loss(Driver& driver)
{
    Script& script = driver.GetScript();
    // The defeat is waited for with the longer loss bound; no building is done, so enemies leak.
    driver.WaitState("loss: enemies leak until no life is left", screen::kLost, kLossTurns);
    // The result window's count-up must end before the texts and pictures are stable.
    script.WaitUntil("loss: the count-up ends", [] {
        const auto* window = dynamic_cast<HUDLevelResultWindow*>(TopWindow());
        return window && window->mState == HUDLevelResultWindow::kFinished;
    });
    driver.WaitTurns("loss: result window settles", kShowEffectTurns);
    driver.Screenshot("defeat", PictureProbes(driver, "nq/ui_levelresult", "back_lose"));
    script.Check("loss: no life, no star, the defeat's texts", [](std::string& why) {
        const NQMap* map = Driver::Map();
        const HUDWindow* window = TopWindow();
        // Lives must be zero or less; with no level the report shows -1.
        if (!map || map->mLives > 0.0f)
            return why = "lives left: " + std::to_string(map ? map->mLives : -1.0f), false;
        const std::wstring result = SlotText(window, L"levelResult");
        // The result must equal the localized "game_lose" text; an empty slot fails even if that
        // text were empty.
        if (result.empty() || result != LocalStrings::Instance()->Get(L"game_lose"))
            return why = "the result reads '" + Narrow(result) + "'", false;
        // Each score slot must hold some text, whatever its value.
        for (const wchar_t* slot : {L"killScore", L"lifeBonus", L"totalScore", L"bestScore", L"gems"})
            if (SlotText(window, slot).empty())
                return why = "the " + Narrow(slot) + " slot is empty", false;
        // The defeat's pictures: its back and mark, no label (the text says it), no star.
        for (const NQFrameEntry* image : window->mImages)
        {
            // mShown is an integer flag; any nonzero value counts as shown.
            const bool shown = image->mShown != 0;
            // Wanted are all images except the victory back, both labels, "diffictly" and any name
            // starting with "star"; e.g. "back_lose" must be shown and "star1" hidden.
            const bool wanted = image->mName != L"back_win" && image->mName != L"victory_label" &&
                                image->mName != L"defeat_label" && image->mName != L"diffictly" &&
                                image->mName.rfind(L"star", 0) != 0;
            // One image in the wrong state fails the check, named with its state.
            if (shown != wanted)
                return why = Narrow(image->mName) + (shown ? " is shown" : " is hidden"), false;
        }
        return true;
    });
}

// The shop after the lost level, reached by its "done": no tutorial hint is left over it.
void ShopAfterLoss(Driver& driver)
{
    // The result window's done leads to the shop.
    GoTo(driver, "shop after the loss: done", "nq/ui_levelresult", "button/done", screen::kShop);
    driver.GetScript().Check("shop after the loss: no hint left", [](std::string& why) {
        const NQTutorial* tutorial = NQTutorial::Find();
        // No tutorial object means no hint can be left.
        if (!tutorial)
            return true;
        if (!tutorial->mHintImages.empty() || !tutorial->mHintTexts.empty())
            return why = "a tutorial hint is shown", false;
        // A skip button still attached to a parent counts as on screen.
        if (tutorial->mSkipButton && tutorial->mSkipButton->GetParent())
            return why = "the tutorial's skip button is on screen", false;
        return true;
    });
    driver.Screenshot("shop_after_loss", PictureProbes(driver, "nq/shop", "back_footer"));
}

// The shop's return plays the lost level again, without announcing its unlocks
// a second time, and it is lost again.
void ReplayAfterShop(Driver& driver)
{
    Script& script = driver.GetScript();
    // The shop's return button restarts the level just lost.
    driver.ClickLayer("replay: the shop's return", "nq/shop", "button/return_ac");
    script.WaitUntil("replay: level 2 starts again", [] {
        const int state = Driver::ScreenState();
        // Either state ends the wait, so the next check can report an unlock message instead of
        // timing out.
        return state == screen::kPlaying || state == screen::kUnlockMessage;
    });
    script.Check("replay: no unlock message again", [](std::string& why) {
        if (Driver::ScreenState() == screen::kPlaying)
            return true;
        why = "the unlock message opened again";
        return false;
    });
    SetSpeed(driver, "replay: speed", L"speed_btn", 2.0f);
    // The replay is lost the same way, with nothing built.
    driver.WaitState("replay: lost again", screen::kLost, kLossTurns);
    script.WaitUntil("replay: the count-up ends", [] {
        const auto* window = dynamic_cast<HUDLevelResultWindow*>(TopWindow());
        return window && window->mState == HUDLevelResultWindow::kFinished;
    });
}

void Options(Driver& driver)
{
    Script& script = driver.GetScript();
    // Menu, then back twice, walks from the result window to the main menu.
    GoTo(driver, "options: menu", "nq/ui_levelresult", "button/menu", screen::kLevelSelect);
    GoTo(driver, "options: back to the episodes", "nq/level_select", "button/back", screen::kEpisodeSelect);
    GoTo(driver, "options: back to the main menu", "nq/episode_select", "button/back", screen::kMainMenu);
    // Two seconds, so that the last whole second is the menu's music alone.
    driver.WaitTurns("options: main-menu music", 2 * kOneSecond);
    AudibleCheck(driver, "options: the main-menu music is audible");
    auto loudRms = std::make_shared<float>(0.0f);
    // The full-volume RMS is stored when the script reaches this step, for the later comparison.
    script.Do("options: the music's RMS at full volume", [&driver, loudRms] { *loudRms = driver.LastSecondRms(); });

    driver.ClickLayer("options: options", "nq/main_menu", "button/b1_options/pos");
    // The "pop" transition of data/game.xml plays it in.
    script.WaitUntil("options: the dialog opens with its effects", [] {
        // The dialog counts as open only once its animation effects reach the shown state.
        const auto* dialog = ShownDialog<OptionsDialog>();
        const auto* effects = dialog ? dynamic_cast<widget::DialogAnimEffects*>(dialog->mEffects) : nullptr;
        return effects && effects->mState == widget::DialogAnimEffects::kShown;
    });
    driver.Screenshot("options", PictureProbes(driver, "nq/options", "title"));

    // The thumb's place on screen: its holder, moved from the control's own
    // space to the layout's by the bar's offset.
    const std::string layoutRoot = driver.Config().layoutRoot;
    // With nullopt the target is the thumb's current place; with a value, where the thumb would
    // sit at that value.
    const auto thumbAt = [layoutRoot](std::optional<float> value) -> Target {
        return [layoutRoot, value]() -> std::optional<Point> {
            const auto* dialog = ShownDialog<OptionsDialog>();
            const VessikSlider* slider = dialog ? dialog->mMusicSlider : nullptr;
            // The layout is read again each time the target is evaluated.
            const std::optional<Rect> bar = FindLayerRect(ReadLayout(layoutRoot, "nq/options"),
                                                          "main_options/music/music_bar");
            if (!slider || !slider->mBar || !slider->mThumbHolder || !bar)
                return std::nullopt;
            // E.g. a layout bar at x 300 and the slider's bar at x 20 give 280, added to the
            // holder's x.
            const float toLayout = bar->x - slider->mBar->mPosition.x;
            const float holder = value ? slider->XForValue(*value) : slider->mThumbHolder->mPosition.x;
            // The point's y is the bar's vertical middle in the layout.
            return Point{holder + VessikSlider::kThumbOffset + toLayout, bar->y + bar->height / 2.0f};
        };
    };
    driver.Press("options: the music slider's thumb", thumbAt(std::nullopt));
    // The press is held two turns before the drag starts.
    driver.WaitTurns("options: the thumb held", 2);
    driver.DragTo("options: the music slider to half", thumbAt(kHalfVolume));
    driver.Release("options: the music slider");
    script.Check("options: the music volume is half and stored", [&driver](std::string& why) {
        // The live mixer volume and the stored value must both lie near half.
        const float volume = SoundSystem::Instance()->GetMusicVolume();
        if (std::fabs(volume - kHalfVolume) > kVolumeTolerance)
            return why = "the music volume is " + std::to_string(volume), false;
        return MusicStoredAtHalf(driver.ProfilesPath(), why);
    });
    driver.WaitTurns("options: the music at half for a second", 2 * kOneSecond);
    script.Check("options: the music is lower", [&driver, loudRms](std::string& why) {
        const float rms = driver.LastSecondRms();
        // The two RMS values are printed to stderr whether the check passes or fails.
        std::fprintf(stderr, "playthrough return: the music's RMS went from %.4f to %.4f\n", *loudRms, rms);
        // E.g. a full-volume RMS of 0.10 needs the half-volume one between 0.01 and 0.08.
        if (rms > kAudibleRms && rms < *loudRms * kLowerRmsShare)
            return true;
        why = "the music's RMS went from " + std::to_string(*loudRms) + " to " + std::to_string(rms);
        return false;
    });

    // The window switch under full screen must bring up the illegal-resolution message box.
    driver.ClickLayer("options: the window switch", "nq/options", "main_options/window/window_nonselected");
    script.WaitUntil("options: the message box opens", [] {
        const auto* box = ShownDialog<TMessageBox>();
        return box && box->mMessageKey == L"IllegalResolutionMessage";
    });
    driver.WaitTurns("options: message box settles", kShowEffectTurns);
    driver.Screenshot("illegal_resolution", PictureProbes(driver, "nq/data/mm", "back"));
    // The box's ok is clicked at fixed coordinates for a single button, not through a layout.
    driver.Click("options: the message box's ok",
                 [] { return std::optional<Point>(Point{TMessageBox::kSingleButtonX, TMessageBox::kButtonY}); });
    // The box has closed once the options dialog is again the shown top dialog.
    script.WaitUntil("options: the message box closes", [] { return ShownDialog<OptionsDialog>() != nullptr; });
    script.Check("options: still full screen", [](std::string& why) {
        framework::GameApplication* application = framework::GameApplication::Current();
        // No application counts as a change of mode.
        if (application && !application->IsWindowed())
            return true;
        why = "the window mode changed";
        return false;
    });
    driver.ClickLayer("options: ok", "nq/options", "buttons/close/ok_in");
    // Closing ends with no modal dialog left on the frame manager's stack.
    script.WaitUntil("options: the dialog closes", [] { return TopDialog() == nullptr; });
}

} // namespace

// "return": packed data, the profile the first run saved.
void WriteReturnRun(Driver& driver)
{
    // The first run's record of level 1, which a loss of level 2 must leave alone.
    const std::string profile = ReadCurrentProfile(driver.ProfilesPath());
    // Level 1 is index 0; its record is read before the game starts and shared with the checks
    // that run after exit.
    const auto firstLevel = std::make_shared<std::map<std::string, std::string>>(
        LevelRecord(driver.ProfilesPath(), profile, 0));

    Start(driver);
    TapThroughSplashAndIntro(driver, "return");
    Greeting(driver);
    SavedProgress(driver);
    TutorialSkipped(driver);
    Play(driver);
    IngameMenu(driver);
    Loss(driver);
    // The loss stores level 2 without stars and leaves level 1's record alone.
    const auto progressKept = [&driver, profile, firstLevel](std::string& why) {
        // Both records are reread on each call, so the same lambda sees the file as it is then.
        const auto second = LevelRecord(driver.ProfilesPath(), profile, kSecondLevel);
        const auto first = LevelRecord(driver.ProfilesPath(), profile, 0);
        // Level 2's stars attribute must exist and read exactly "0".
        if (second.count("stars") == 0 || second.at("stars") != "0")
            return why = "level 2's record: " + Describe(second), false;
        // An empty starting record fails, so the first run must have saved level 1; any changed
        // attribute fails too.
        if (firstLevel->empty() || first != *firstLevel)
            return why = "level 1's record went from " + Describe(*firstLevel) + " to " + Describe(first), false;
        return true;
    };
    // The same check runs now and again after exit.
    driver.GetScript().Check("loss: level 2 stored without stars, level 1 unchanged", progressKept);
    ShopAfterLoss(driver);
    ReplayAfterShop(driver);
    Options(driver);
    // The main menu's b1_cloze button ends the run, after which the after-exit checks run.
    driver.ClickLayer("quit: cloze", "nq/main_menu", "button/b1_cloze/pos");

    // Rereads profiles.xml after the program has quit, so it sees what was written on the way out.
    driver.AfterExit("the options are saved",
                     [&driver](std::string& why) { return MusicStoredAtHalf(driver.ProfilesPath(), why); });
    // Reuses the progress lambda; its captures stay valid because profile and firstLevel are
    // copies.
    driver.AfterExit("the progress is unchanged by the loss", progressKept);
}

} // namespace playthrough
