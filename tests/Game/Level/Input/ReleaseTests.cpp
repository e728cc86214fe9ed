// The release dispatcher: every row of every screen state, the steps of a
// release during play, and the gems-for-gold question.
#include "InputFixture.h"

#include "CallLog.h"
#include "Framework/GameApplication.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/LevelFileCheck.h"
#include "Game/Level/NQPressTarget.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQSpell.h"
#include "Game/Units/NQTowerSpecial.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

namespace
{
using gametest::CountCalls;
using gametest::InputTest;
using gametest::LoggedCall;
namespace towers = gametest::towers;

// Marker for Row::after that makes Run skip the final screen-state check; the rows use it where
// the state after the release is left unasserted, such as a level start or a restart.
constexpr int kSkip = -100;

// Fixture that gives the application its own frame manager, so dialogs a release pushes land in
// `frames`, where PushedDialog reads them.
class ReleaseTest : public InputTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because it creates the application and the map that the next
        // line and every test use.
        InputTest::SetUp();
        application->mFrameManager = &frames;
    }

    void TearDown() override
    {
        // All frames are closed while the application still points at this manager; only then is
        // the pointer cleared and the base torn down.
        frames.CloseAll(true, true);
        application->mFrameManager = nullptr;
        InputTest::TearDown();
    }

    // The store's profiles: a placeholder, then `count` players; the last is current.
    void SetProfiles(int count)
    {
        // With count 2 the current profile is "P2"; with 0 no player exists and the placeholder
        // "Default" stays current.
        const std::string current = count > 0 ? "P" + std::to_string(count) : "Default";
        // For count 2 the text becomes <Profiles currentProfile="P2"><Profile name="Default"/>
        // followed by P1 and P2, each with a mode element of value 1.
        std::string xml = "<Profiles currentProfile=\"" + current + "\"><Profile name=\"Default\"/>";
        for (int i = 1; i <= count; ++i)
            xml += "<Profile name=\"P" + std::to_string(i) + "\"><mode v=\"1\"/></Profile>";
        LoadProfiles(xml + "</Profiles>");
        // The progress record binds the reloaded store's element again.
        map->mProgress->SelectProfile(std::wstring(current.begin(), current.end()));
        map->mProgress->ReloadProfileNames();
    }

    // A tap at (50, 50) on a HUD whose button there has that name and hit answer.
    void Release(const std::wstring& name, int hit)
    {
        // One target named `name`, covering the square from 0 to 100, answers `hit` to HitTest, so
        // the tap at (50, 50) always lands on it.
        Hud()->targets = {{name, hit, {0, 0, 100, 100}}};
        // The log is cleared before the tap, so Actions and HudStep see only the calls of this
        // release.
        gametest::CallLog().clear();
        gametest::Tap(*map, 50, 50);
    }

    // The calls that act: the HUD's and the tutorial's, without the questions
    // and the pointer traffic.
    static std::vector<std::string> Actions()
    {
        std::vector<std::string> out;
        for (const LoggedCall& call : gametest::CallLog())
        {
            const std::string& c = call.call;
            // rfind(prefix, 0) == 0 is a starts-with test: clicks, hit tests, pointer events and
            // HUD updates are dropped, so only the calls that change screens or the tutorial are
            // compared.
            if (c.rfind("HUD.Click", 0) == 0 || c.rfind("HUD.HitTest", 0) == 0 || c.rfind("HUD.OnMouse", 0) == 0 ||
                c.rfind("Tutorial.OnMouse", 0) == 0 || c.rfind("HUD.Update", 0) == 0)
                continue;
            if (c.rfind("HUD.", 0) == 0 || c.rfind("Tutorial.", 0) == 0)
                out.push_back(c);
        }
        return out;
    }

    // True when the HUD got the release at (50, 50) and, right after it, a move to (-1, -1); that
    // adjacent pair is what the rows call the HUD step. The coordinates are those of Release, so a
    // tap anywhere else never counts.
    static bool HudStep()
    {
        const auto& log = gametest::CallLog();
        for (size_t i = 0; i + 1 < log.size(); ++i)
            if (log[i].call == "HUD.OnMouseUp 50,50" && log[i + 1].call == "HUD.OnMouseMove -1,-1")
                return true;
        return false;
    }

    // Whether `wanted` appears in `calls` in order.
    static bool Contains(const std::vector<std::string>& calls, const std::vector<std::string>& wanted)
    {
        // Greedy subsequence match: each logged call can advance `at` by one, so gaps are allowed
        // but order is kept. For calls {A, X, B}, wanted {A, B} passes and {B, A} fails. An empty
        // `wanted` always passes, which is why Run checks the empty case separately.
        size_t at = 0;
        for (const std::string& call : calls)
            if (at < wanted.size() && call == wanted[at])
                ++at;
        return at == wanted.size();
    }

    widget::Frame* PushedDialog()
    {
        // One zero-length update runs before the stack is read, so the top frame is read as it
        // stands after an update; with an empty stack the result is null.
        frames.Update(0.0f);
        const auto& stack = frames.GetStack();
        return stack.empty() ? nullptr : stack.back().mFrame;
    }

    widget::FrameManager frames;
};

// One dispatcher case: the screen state before the release, the tapped button's name and HitTest
// answer, the calls expected in order, whether the HUD step is expected, and the state after (or
// kSkip).
struct Row
{
    NQScreenState state;
    const wchar_t* name;
    // Named buttons use -1; rows with an empty name use the index of a plate or socket, and
    // negative values other than -1 also appear.
    int hit;
    std::vector<std::string> calls;
    bool hud;
    NQScreenState after;
    // Runs after Run's baseline reset and before the release, so it can override the baseline, for
    // example with SetProfiles(0).
    std::function<void()> before = nullptr;
    // Runs after the row's expectations but before the frames are closed, so Pushed<T> still sees
    // the dialog the release opened.
    std::function<void()> check = nullptr;
};

class DispatcherTest : public ReleaseTest
{
protected:
    // Each row starts from the same baseline: two profiles with P2 current, mode 1, speed 0, no
    // pending result, no remembered menu, the backdrop shown and both shop return targets empty.
    // No row inherits the state of the one before it.
    void Run(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
        {
            // The trace names the state number and the button, so a failure points to its row.
            SCOPED_TRACE(std::to_string(row.state) + " \"" + gametest::Narrow(row.name) + "\"");
            SetProfiles(2);
            map->mScreenState = row.state;
            map->mMode = 1;
            map->mSpeed = 0.0f;
            map->mPendingResult = -1;
            map->mCurrentMenu.clear();
            Hud()->mBackdropState = HUD::kBackdropShown;
            NQMap::sShopReturnTarget.clear();
            NQMap::sGemShopReturnTarget.clear();
            if (row.before)
                row.before();
            Release(row.name, row.hit);
            const auto actions = Actions();
            // Contains alone accepts any log when no calls are wanted; the extra check below makes
            // an empty `calls` mean that nothing at all acted.
            EXPECT_TRUE(Contains(actions, row.calls)) << ::testing::PrintToString(actions);
            if (row.calls.empty())
            {
                EXPECT_TRUE(actions.empty()) << ::testing::PrintToString(actions);
            }
            EXPECT_EQ(HudStep(), row.hud);
            if (row.after != kSkip)
            {
                EXPECT_EQ(map->mScreenState, row.after);
            }
            if (row.check)
                row.check();
            // Closing and updating here empties the frame stack, so a dialog pushed by one row is
            // not read as the top frame by the next.
            frames.CloseAll(true, true);
            frames.Update(0.0f);
        }
    }

    // The dialog the release pushed, of that type; null when none.
    template <class T>
    T* Pushed()
    {
        // dynamic_cast yields null both when no frame is on top and when the top frame is of
        // another type.
        return dynamic_cast<T*>(PushedDialog());
    }
};
} // namespace

namespace
{
TEST_F(DispatcherTest, LevelResultAndInGameMenuRows)
{
    // Checks that the release turned the backdrop off (Run sets it to shown first).
    const auto backdropOff = [this] { EXPECT_EQ(Hud()->mBackdropState, HUD::kBackdropOff); };
    // Builds a per-row check: the top dialog must be a message box with the progress-confirm text
    // that carries `action`. The in-game restart, main menu and levels buttons only ask for
    // confirmation; they neither act nor change state.
    const auto confirms = [this](const wchar_t* action) {
        return [this, action] {
            auto* box = Pushed<TMessageBox>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->mMessageKey, L"progress_confirm_text");
            EXPECT_EQ(box->mAction, action);
        };
    };
    Run({
        {screen::kWon, L"done", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 1"}, true, screen::kShop, nullptr,
         [] { EXPECT_EQ(NQMap::sShopReturnTarget, L"game"); }},
        {screen::kLost, L"close", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 1"}, true, screen::kShop},
        {screen::kLost, L"restart", -1, {"Tutorial.ResetUnfinishedSteps"}, true, kSkip, nullptr, backdropOff},
        {screen::kLost, L"menu", -1, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, true, screen::kLevelSelect},
        {screen::kLost, L"other", -1, {}, true, screen::kLost},
        {screen::kIngameMenu, L"resume", -1, {"Tutorial.Show", "HUD.CloseTopWindow"}, false, screen::kPlaying,
         nullptr, [this, backdropOff] {
             backdropOff();
             // Run set the speed to 0 and resuming leaves it there; only the unlock message's "ok"
             // sets speed 1.
             EXPECT_EQ(map->mSpeed, 0.0f);
         }},
        {screen::kIngameMenu, L"close", -1, {"Tutorial.Show", "HUD.CloseTopWindow"}, false, screen::kPlaying},
        {screen::kIngameMenu, L"restart", -1, {}, false, screen::kIngameMenu, nullptr, confirms(L"restart")},
        {screen::kIngameMenu, L"mmenu", -1, {}, false, screen::kIngameMenu, nullptr, confirms(L"mmenu")},
        {screen::kIngameMenu, L"levels", -1, {}, true, screen::kIngameMenu, nullptr, confirms(L"levels")},
        {screen::kIngameMenu, L"options", -1, {}, false, screen::kIngameMenu, nullptr,
         [this] { EXPECT_NE(Pushed<OptionsDialog>(), nullptr); }},
        {screen::kIngameMenu, L"other", -1, {}, true, screen::kIngameMenu},
    });
}

TEST_F(DispatcherTest, EpisodeAndLevelSelectRows)
{
    // Episode and level plates come as an empty name with a hit index. Plate 0 sets the episode (1
    // becomes 0) and opens the level select; hits 1, -1 and -2 act on nothing and leave the state
    // unchanged.
    Run({
        {screen::kEpisodeSelect, L"back", -1, {"HUD.CloseTopWindow", "HUD.ShowMainMenu"}, false, screen::kMainMenu},
        {screen::kEpisodeSelect, L"shop", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 0"}, false, screen::kShop, nullptr,
         [] { EXPECT_EQ(NQMap::sShopReturnTarget, L"episodes"); }},
        // Episode 0 is open, episode 1 needs 20 stars.
        {screen::kEpisodeSelect, L"", 0, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, true, screen::kLevelSelect,
         [this] { map->mEpisode = 1; }, [this] { EXPECT_EQ(map->mEpisode, 0); }},
        {screen::kEpisodeSelect, L"", 1, {}, true, screen::kEpisodeSelect},
        {screen::kEpisodeSelect, L"", -1, {}, true, screen::kEpisodeSelect},
        {screen::kEpisodeSelect, L"", -2, {}, true, screen::kEpisodeSelect},
        {screen::kLevelSelect, L"", 0, {"HUD.CloseTopWindow"}, false, kSkip, [this] { map->mLevel = 3; },
         [this] { EXPECT_EQ(map->mLevel, 0); }},
        {screen::kLevelSelect, L"", 7, {}, true, screen::kLevelSelect},
        {screen::kLevelSelect, L"", -1, {}, true, screen::kLevelSelect},
        {screen::kLevelSelect, L"back", -1, {"HUD.CloseTopWindow", "HUD.ShowEpisodeSelect"}, true,
         screen::kEpisodeSelect},
        {screen::kLevelSelect, L"back", -1, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, true, screen::kLevelSelect,
         [this] { map->mMode = 3; }, [this] { EXPECT_EQ(map->mMode, 1); }},
        {screen::kLevelSelect, L"upgrade", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 0"}, false, screen::kShop, nullptr,
         [] { EXPECT_EQ(NQMap::sShopReturnTarget, L"levels"); }},
        {screen::kLevelSelect, L"unlocked_d", -1, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, false,
         screen::kLevelSelect, nullptr, [this] { EXPECT_EQ(map->mMode, 3); }},
        {screen::kLevelSelect, L"locked_d", -1, {"HUD.ShowModalMessage Hardcore|Locked|6"}, false,
         screen::kModalMessage},
    });
}

// A level file that would open empty, or whose counts would stall the first
// wave, is refused when its plate is chosen: the level select stays with a
// message over it, the level in play and the profile stay as they were.
TEST_F(DispatcherTest, ADamagedLevelFileIsRefusedOverTheLevelSelect)
{
    // One tank entry due at time 0; `whole` is a straight level with a single wave spawning at
    // point 1, and every case below alters it.
    const std::string entry = gametest::EntryXml(gametest::units::kTank, 0.0f);
    const std::string whole = gametest::StraightLevelXml(gametest::WaveXml("spawn=\"1\"", entry));
    const auto repeat = [](const std::string& text, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += text;
        return out;
    };
    // The extra points come in addition to the file's own, so kMaxLevelPoints of them put the
    // total above the limit; the links helper works the same way.
    const auto withPoints = [&](size_t count) {
        const std::string extra = repeat("<p id=\"99\" x=\"1\" y=\"1\"/>", count);
        return std::regex_replace(whole, std::regex("<points>"), "<points>" + extra);
    };
    const auto withLinks = [&](size_t count) {
        const std::string extra = repeat("<l sid=\"1\" eid=\"2\" anchor_x=\"0\" anchor_y=\"0\"/>", count);
        return std::regex_replace(whole, std::regex("<links>"), "<links>" + extra);
    };
    // Builds a fresh straight level around the given waves; an empty string gives a level with no
    // wave.
    const auto withWaves = [&](const std::string& waves) { return gametest::StraightLevelXml(waves); };
    // The base file has an empty <spots/> element, which is replaced by a filled one.
    const auto withSpots = [&](size_t count) {
        return std::regex_replace(whole, std::regex("<spots/>"), "<spots>" + repeat("<spot x=\"1\" y=\"1\"/>", count) + "</spots>");
    };
    // `why` is the fragment that exactly one log line must carry for this case, next to the common
    // "cannot be opened" line.
    struct Case
    {
        const char* name;
        std::string text;
        const wchar_t* why;
    };
    const std::vector<Case> cases = {
        {"cut in half", whole.substr(0, whole.size() / 2), L"not a readable level file"},
        {"empty", "", L"not a readable level file"},
        {"no map", "<level/>", L"no map"},
        {"no goal", std::regex_replace(whole, std::regex("\"goal\""), "\"end\""), L"no goal point"},
        {"no road", std::regex_replace(whole, std::regex("<l [^>]*/>"), ""), L"no road"},
        {"no wave", withWaves(""), L"no wave"},
        {"only an empty wave", withWaves(gametest::WaveXml("spawn=\"1\"", "")), L"no wave"},
        {"too many points", withPoints(kMaxLevelPoints), L"points"},
        {"too many links", withLinks(kMaxLevelLinks), L"links"},
        {"too many waves", withWaves(repeat(gametest::WaveXml("spawn=\"1\"", entry), kMaxLevelWaves + 1)), L"waves"},
        {"too many units", withWaves(gametest::WaveXml("spawn=\"1\"", repeat(entry, kMaxWaveUnits + 1))),
         L"units in a wave"},
        {"too many spots", withSpots(kMaxLevelSpots + 1), L"spots"},
        {"too large", whole + std::string(kMaxLevelFileBytes, ' '), L"bytes"},
        // As found grown by hand: never read, so never held or parsed.
        {"100,000 spots", withSpots(100000), L"bytes"},
        {"a wave of 1,000,008 units",
         withWaves(gametest::WaveXml("spawn=\"1\"", repeat("<e id=\"1\" x=\"0\" y=\"0\"/>", 1000008))), L"bytes"},
        {"a point far off the map", std::regex_replace(whole, std::regex("x=\"400\""), "x=\"1e30\""),
         L"point 2 off the map"},
        {"a link bent off the map", std::regex_replace(whole, std::regex("anchor_y=\"400\""), "anchor_y=\"-1e30\""),
         L"bent off the map"},
        // Read as 0: the enemies would cut across the grass.
        {"a point at nan", std::regex_replace(whole, std::regex("x=\"400\""), "x=\"nan\""), L"point 2: x nan, outside"},
        {"a point at -inf", std::regex_replace(whole, std::regex("y=\"400\""), "y=\"-inf\""), L"point 1: y -inf, outside"},
        {"a link bent to nan", std::regex_replace(whole, std::regex("anchor_x=\"250\""), "anchor_x=\"nan\""),
         L"a link's bend: anchor_x nan, outside"},
        // Either road of the id would never be walked: wave 1 never arrives.
        {"two points of one id", std::regex_replace(whole, std::regex("id=\"2\""), "id=\"1\""), L"point 1 twice"},
        {"two points whose ids do not read",
         std::regex_replace(whole, std::regex("<p id=\"1\""),
                            "<p id=\"a\" x=\"0\" y=\"0\"/><p id=\"b\" x=\"0\" y=\"0\"/><p id=\"1\""),
         L"point 0 twice"},
        {"a link to a missing point", std::regex_replace(whole, std::regex("sid=\"2\" eid=\"3\""), "sid=\"2\" eid=\"7\""),
         L"point 7 that does not exist"},
        {"a wave from a missing point", withWaves(gametest::WaveXml("spawn=\"5\"", entry)),
         L"a wave from point 5 that does not exist"},
        {"no road to the goal", std::regex_replace(whole, std::regex("<l sid=\"2\" eid=\"3\"[^>]*/>"), ""),
         L"no road from point 1 to the goal"},
        {"no spawn point", std::regex_replace(withWaves(gametest::WaveXml("spawn=\"-1\"", entry)),
                                              std::regex("\"spawn\" value"), "\"start\" value"),
         L"no spawn point"},
        // Waves that cannot spawn: played, the level would be won with no enemy seen.
        {"a wave naming a unit the sheet lacks",
         withWaves(gametest::WaveXml("spawn=\"1\"", entry + gametest::EntryXml(9999, 45.0f))),
         L"wave 1: unit 9999, which the units sheet lacks"},
        {"a later wave naming a unit the sheet lacks",
         withWaves(gametest::WaveXml("spawn=\"1\"", entry) + gametest::WaveXml("", gametest::EntryXml(-7, 0.0f))),
         L"wave 2: unit -7, which the units sheet lacks"},
        {"a wave from the goal", withWaves(gametest::WaveXml("spawn=\"3\"", entry)),
         L"a wave from point 3, the goal itself"},
        {"the marked spawn point is the goal",
         std::regex_replace(std::regex_replace(withWaves(gametest::WaveXml("spawn=\"-1\"", entry)),
                                               std::regex("name=\"spawn\""), "name=\"start\""),
                            std::regex("<param name=\"goal\""), "<param name=\"spawn\" value=\"1\"/><param name=\"goal\""),
         L"a wave from point 3, the goal itself"},
        {"a wave linked to no wave",
         withWaves(gametest::WaveXml("spawn=\"1\"", entry) + gametest::WaveXml("spawn=\"1\" linked=\"5\"", entry)),
         L"wave 2 linked to 5, which is no wave of its own"},
        {"a wave linked to a linked wave",
         withWaves(gametest::WaveXml("spawn=\"1\"", entry) + gametest::WaveXml("spawn=\"1\" linked=\"2\"", entry) +
                   gametest::WaveXml("spawn=\"1\" linked=\"0\"", entry)),
         L"wave 2 linked to 2, which is no wave of its own"},
        {"a unit due after nan seconds", withWaves(gametest::WaveXml("spawn=\"1\"", gametest::EntryXml(
                                                                                     gametest::units::kTank, NAN))),
         L"wave 1: x nan, outside"},
        {"a unit due in a year",
         withWaves(gametest::WaveXml("spawn=\"1\"", gametest::EntryXml(gametest::units::kTank, 1.4e9f))),
         L"wave 1: x 1400000000, outside"},
        {"a unit far off its road",
         withWaves(gametest::WaveXml("spawn=\"1\"", gametest::EntryXml(gametest::units::kTank, 0.0f, 1e6f))),
         L"wave 1: y 1000000, outside"},
        {"a unit of tier -3",
         withWaves(gametest::WaveXml("spawn=\"1\"", gametest::EntryXml(gametest::units::kTank, 0.0f, -65.0f, -3))),
         L"wave 1: upgrade -3, outside"},
        {"a wave thirty years late", withWaves(gametest::WaveXml("spawn=\"1\" timeout=\"1e9\"", entry)),
         L"wave 1: timeout 1000000000, outside"},
        {"a wave scaled by inf", withWaves(gametest::WaveXml("spawn=\"1\" scale=\"inf\"", entry)),
         L"wave 1: scale inf, outside"},
        {"a negative wipe award", withWaves(gametest::WaveXml("spawn=\"1\" wipeAward=\"-500\"", entry)),
         L"wave 1: wipeAward -500, outside"},
        {"a budget of 1e30", std::regex_replace(whole, std::regex("<budget>100</budget>"), "<budget>1e30</budget>"),
         L"budget 1e+30, outside"},
        {"a spot that pays to be bought",
         std::regex_replace(whole, std::regex("<spots/>"),
                            "<spots><spot x=\"1\" y=\"1\"><param name=\"cost_gold\" value=\"-100\"/></spot></spots>"),
         L"a spot's cost_gold: value -100, outside"},
        {"a spot's range factor of nan",
         std::regex_replace(whole, std::regex("<spots/>"),
                            "<spots><spot x=\"1\" y=\"1\"><param name=\"radius_mult\" value=\"nan\"/></spot></spots>"),
         L"a spot's radius_mult: value nan, outside"},
        {"a spot far off the map",
         std::regex_replace(whole, std::regex("<spots/>"), "<spots><spot x=\"1e30\" y=\"1\"/></spots>"),
         L"a spot's place: x 1e+30, outside"},
    };
    // Capture starts before the loop, so LogLines collects the refusal lines that are counted per
    // case.
    hvtest::CaptureLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetProfiles(2);
        // The profile file text is taken after the reset, so an equal text afterwards shows that
        // the refusal saved nothing.
        const std::string profilesBefore = profiles->FileText();
        // Overwrites the file that plate 0 opens in mode 1; the final part of this test writes a
        // valid file there and sees it open.
        data->Write("nq/levels_normal/level_01_01.xml", c.text);
        map->mScreenState = screen::kLevelSelect;
        map->mMode = 1;
        // mLevel is set to 3 so that a refused open shows as the level staying 3 instead of
        // becoming 0.
        map->mLevel = 3;
        const size_t towers = map->mTowers.size();
        const size_t points = map->mPoints->size();
        // Cleared so the counts below cover only this release's lines.
        hvtest::LogLines().clear();
        Release(L"", 0);
        // The exact list, not a subsequence: a refused plate shows only the message and, unlike an
        // accepted one, never closes the level select.
        EXPECT_EQ(Actions(), std::vector<std::string>{"HUD.ShowModalMessage level_refused_caption|"
                                                      "level_refused_message|6"});
        EXPECT_EQ(map->mScreenState, screen::kModalMessage);
        // The pending dialog is the screen the message's "ok" returns to, as the kModalMessage row
        // of the main-menu test shows.
        EXPECT_EQ(map->mPendingDialog, screen::kLevelSelect);
        EXPECT_EQ(map->mLevel, 3);
        EXPECT_EQ(map->mTowers.size(), towers);
        EXPECT_EQ(map->mPoints->size(), points);
        EXPECT_EQ(profiles->FileText(), profilesBefore);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened"), 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(c.why), 1);
    }

    // At the limits the level opens.
    data->Write("nq/levels_normal/level_01_01.xml",
                withWaves(repeat(gametest::WaveXml("spawn=\"1\"", entry), kMaxLevelWaves - 1) +
                          gametest::WaveXml("spawn=\"1\"", repeat(entry, kMaxWaveUnits))));
    // Only the state is reset; mode 1 and the profiles stay as the last case left them.
    map->mScreenState = screen::kLevelSelect;
    Release(L"", 0);
    // kMaxLevelWaves - 1 full waves plus one wave of kMaxWaveUnits units give exactly
    // kMaxLevelWaves waves, with the last at the unit limit, so neither count check may refuse.
    EXPECT_TRUE(Contains(Actions(), {"HUD.CloseTopWindow"}));
    // mLevel goes from the loop's 3 to 0, which shows the level opened.
    EXPECT_EQ(map->mLevel, 0);
    EXPECT_EQ(map->mWaveManager->mWaves.size(), kMaxLevelWaves);
}

TEST_F(DispatcherTest, MainMenuProfilesAndNameInputRows)
{
    // With no player profile, "play" and "shop" first ask for a name and record in mCurrentMenu
    // which menu asked.
    const auto noProfile = [this] { SetProfiles(0); };
    // Creating a sixth profile shows "Too many" and keeps the profile list as the pending dialog;
    // renaming with no profile and "delete" do nothing.
    Run({
        {screen::kMainMenu, L"play", -1, {"HUD.CloseTopWindow", "HUD.ShowEpisodeSelect"}, true,
         screen::kEpisodeSelect},
        {screen::kMainMenu, L"play", -1, {"HUD.ShowModalInput"}, true, screen::kNewProfileName, noProfile,
         [this] { EXPECT_EQ(map->mCurrentMenu, L"mmenu"); }},
        {screen::kMainMenu, L"shop", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 0"}, true, screen::kShop, nullptr,
         [] { EXPECT_EQ(NQMap::sShopReturnTarget, L"mmenu"); }},
        {screen::kMainMenu, L"shop", -1, {"HUD.ShowModalInput"}, true, screen::kNewProfileName, noProfile,
         [this] { EXPECT_EQ(map->mCurrentMenu, L"shop"); }},
        {screen::kMainMenu, L"options", -1, {}, true, screen::kMainMenu, nullptr,
         [this] { EXPECT_NE(Pushed<OptionsDialog>(), nullptr); }},
        {screen::kMainMenu, L"profile", -1, {"HUD.CloseTopWindow", "HUD.ShowProfiles"}, true, screen::kProfiles},
        {screen::kProfiles, L"", -1, {}, true, screen::kProfiles},
        {screen::kProfiles, L"create", -1, {"HUD.ShowModalInput"}, true, screen::kNewProfileName},
        {screen::kProfiles, L"create", -1, {"HUD.ShowModalMessage Error|Too many|13"}, true, screen::kModalMessage,
         [this] { SetProfiles(5); }, [this] { EXPECT_EQ(map->mPendingDialog, screen::kProfiles); }},
        {screen::kProfiles, L"back", -1, {"HUD.CloseTopWindow", "HUD.ShowMainMenu"}, true, screen::kMainMenu},
        {screen::kProfiles, L"confirm", -1, {"HUD.CloseTopWindow", "HUD.ShowMainMenu"}, true, screen::kMainMenu},
        {screen::kProfiles, L"rename", -1, {"HUD.ShowModalInput"}, true, screen::kRenameProfileName},
        {screen::kProfiles, L"rename", -1, {}, true, screen::kProfiles, noProfile},
        {screen::kProfiles, L"delete", -1, {}, true, screen::kProfiles},
        {screen::kNewProfileName, L"cancel", -1, {"HUD.CloseTopWindow"}, true, screen::kMainMenu,
         [this] { map->mCurrentMenu = L"shop"; }},
        {screen::kNewProfileName, L"cancel", -1, {"HUD.CloseTopWindow"}, true, screen::kProfiles},
        {screen::kModalMessage, L"ok", -1, {"HUD.CloseTopWindow"}, true, screen::kLevelSelect,
         [this] { map->mPendingDialog = screen::kLevelSelect; }},
    });
}

TEST_F(DispatcherTest, ShopGemShopAndQuestionRows)
{
    // Factories for `before` hooks that set the return targets the shop and the gem shop consult
    // when going back.
    const auto target = [](const wchar_t* value) { return [value] { NQMap::sGemShopReturnTarget = value; }; };
    const auto shopTarget = [](const wchar_t* value) { return [value] { NQMap::sShopReturnTarget = value; }; };
    // The shop's "back_ac" goes where sShopReturnTarget says. "mmenu" also raises the tutorial's
    // shop event; "game" raises only that event and stays in the shop.
    Run({
        {screen::kShop, L"back_ac", -1, {"Tutorial.OnEvent shop_state_changed", "HUD.CloseTopWindow",
                                         "HUD.ShowMainMenu"}, false, screen::kMainMenu, shopTarget(L"mmenu")},
        {screen::kShop, L"back_ac", -1, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, false, screen::kLevelSelect,
         shopTarget(L"levels")},
        {screen::kShop, L"back_ac", -1, {"HUD.CloseTopWindow", "HUD.ShowEpisodeSelect"}, false,
         screen::kEpisodeSelect, shopTarget(L"episodes")},
        {screen::kShop, L"back_ac", -1, {"Tutorial.OnEvent shop_state_changed"}, false, screen::kShop,
         shopTarget(L"game")},
        {screen::kShop, L"gem_shop1", -1, {"HUD.CloseTopWindow", "HUD.ShowGemShop shop1"}, true, screen::kGemShop,
         nullptr, [] { EXPECT_EQ(NQMap::sGemShopReturnTarget, L"shop1"); }},
        {screen::kShop, L"return_ac", -1, {"Tutorial.OnEvent shop_state_changed", "HUD.CloseTopWindow",
                                           "HUD.NextLevel"}, true, kSkip, [this] { map->mPendingResult = 2; },
         [this] { EXPECT_EQ(map->mPendingResult, -1); }},
        {screen::kShop, L"return_ac", -1, {"HUD.CloseTopWindow"}, true, screen::kShop, nullptr,
         [] { EXPECT_EQ(CountCalls("HUD.NextLevel"), 0); }},
        {screen::kUnlockMessage, L"ok", -1, {"HUD.CloseTopWindow", "Tutorial.OnEvent unlock_window_close"}, true,
         screen::kPlaying, nullptr, [this] {
             // Run set the speed to 0, so 1 here shows that closing the unlock message resumes
             // play.
             EXPECT_EQ(map->mSpeed, 1.0f);
             EXPECT_EQ(Hud()->mBackdropState, HUD::kBackdropOff);
         }},
        {screen::kGemShop, L"back_in", -1, {"HUD.CloseTopWindow"}, true, screen::kPlaying, target(L"game")},
        {screen::kGemShop, L"back_in", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 0"}, true, screen::kShop,
         target(L"shop0")},
        {screen::kGemShop, L"back_in", -1, {"HUD.CloseTopWindow", "HUD.ShowShop 1"}, true, screen::kShop,
         target(L"shop1")},
        {screen::kGemShop, L"back_in", -1, {"HUD.CloseTopWindow", "HUD.ShowEpisodeSelect"}, true,
         screen::kEpisodeSelect, target(L"episodes")},
        {screen::kGemShop, L"back_in", -1, {"HUD.CloseTopWindow", "HUD.ShowLevelSelect"}, true,
         screen::kLevelSelect, target(L"levels")},
        {screen::kGemShop, L"back_in", -1, {}, true, screen::kGemShop, target(L"nowhere")},
        // No store provider: the purchase does nothing visible.
        {screen::kGemShop, L"buy_50_cr", -1, {}, true, screen::kGemShop},
        {screen::kPurchaseResult, L"ok", -1, {"HUD.CloseTopWindow"}, true, screen::kWaitingForStore},
        {screen::kPurchaseResult, L"cancel", -1, {"HUD.CloseTopWindow", "HUD.PushWindow"}, true, screen::kLost},
        {screen::kResetUpgrades, L"ok", -1, {"HUD.CloseTopWindow", "HUD.RefreshTopWindow"}, true, screen::kShop},
        {screen::kResetUpgrades, L"cancel", -1, {"HUD.CloseTopWindow"}, true, screen::kShop},
    });
}

TEST_F(DispatcherTest, UnlistedStatesTakeOnlyTheHudStep)
{
    // In these states the release reaches the HUD but no row of the dispatcher, so nothing acts
    // and the state stays.
    Run({
        {screen::kRestarting, L"ok", -1, {}, true, screen::kRestarting},
        {screen::kSplashScreens, L"skip", -1, {}, true, screen::kSplashScreens},
        {screen::kWaitingForStore, L"ok", -1, {}, true, screen::kWaitingForStore},
        {screen::kIntroVideo, L"skip", -1, {}, true, screen::kIntroVideo},
        {screen::kUnused19, L"ok", -1, {}, true, screen::kUnused19},
    });
}

TEST_F(ReleaseTest, StateIsReadBeforeTheWindowsClickChangesIt)
{
    // A name input whose Click opens the episode select.
    class ChangingHud : public gametest::RecordingHud
    {
    public:
        // Changes the screen state during Click, before the dispatcher acts on the answer.
        std::wstring Click(int, int) override
        {
            Game::GetMap()->mScreenState = screen::kEpisodeSelect;
            return L"ok";
        }
        // Plate index 0 is what an episode-select release would choose: had the state been read
        // after Click, episode 0 would have been chosen and mEpisode would drop from 1 to 0.
        int HitTest(int, int) override { return 0; }
    };
    // The map's HUD is swapped by hand; EXPECT never returns early, so the original is always
    // restored before the delete.
    auto* hud = new ChangingHud;
    LevelHud* old = map->mHud;
    map->mHud = hud;
    hud->targets = {{L"ok", -1, {0, 0, 100, 100}}};
    map->mScreenState = screen::kNewProfileName;
    map->mEpisode = 1;
    gametest::Tap(*map, 50, 50);
    EXPECT_EQ(map->mEpisode, 1);
    EXPECT_EQ(map->mScreenState, screen::kEpisodeSelect);
    map->mHud = old;
    delete hud;
}

class PlayReleaseTest : public ReleaseTest
{
protected:
    void SetUp() override
    {
        ReleaseTest::SetUp();
        map->mScreenState = screen::kPlaying;
        // Spell buttons for slots 0, 1 and 4 get mIndex 0, 1 and 2; hit answers refer to mIndex,
        // so hit 2 means the slot-4 button. Centres lie at x 100, 160 and 340 on y 720.
        for (int slot : {0, 1, 4})
        {
            auto* button = new HUDSpellButton(slot);
            button->mIndex = int(Hud()->mSpellButtons.size());
            button->mCenterX = 100.0f + float(slot) * 60.0f;
            button->mCenterY = 720.0f;
            Hud()->mSpellButtons.push_back(button);
        }
    }

    void TearDown() override
    {
        for (HUDSpellButton* button : Hud()->mSpellButtons)
            delete button;
        Hud()->mSpellButtons.clear();
        // The buttons were just deleted, so an armed pointer to one of them must not outlive the
        // test.
        map->mArmedSpell = nullptr;
        ReleaseTest::TearDown();
    }

    HUDSpellButton* Button(size_t index) const { return Hud()->mSpellButtons[index]; }

    // Counts the live bullets that are spells, which is how a cast shows on the map.
    size_t Spells() const
    {
        size_t count = 0;
        for (NQBullet* bullet : map->mBullets->mBullets)
            if (dynamic_cast<NQSpell*>(bullet))
                ++count;
        return count;
    }
};

TEST_F(PlayReleaseTest, SpellButtonsArmDisarmAndCast)
{
    Release(L"", 0);
    EXPECT_EQ(map->mArmedSpell, Button(0));
    // Arming goes on to the ring opening, which finds nothing here.
    EXPECT_TRUE(HudStep());
    // Another button re-arms.
    Release(L"", 1);
    EXPECT_EQ(map->mArmedSpell, Button(1));
    // The armed button itself disarms.
    Release(L"", 1);
    EXPECT_EQ(map->mArmedSpell, nullptr);

    // Armed, a release on nothing of the HUD casts at the map point.
    Release(L"", 0);
    Hud()->targets.clear();
    gametest::CallLog().clear();
    const int spellTags = CountTag(L"spell0");
    gametest::Tap(*map, 400, 300);
    EXPECT_EQ(map->mArmedSpell, nullptr);
    EXPECT_EQ(CountTag(L"spell0"), spellTags + 1);
    EXPECT_EQ(Spells(), 1u);
    EXPECT_TRUE(Button(0)->IsCooling());
    EXPECT_FALSE(HudStep());

    // The slot-4 spell is cast at once and never stays armed.
    Release(L"", 2);
    EXPECT_EQ(map->mArmedSpell, nullptr);
    EXPECT_EQ(CountTag(L"spell4"), 1);
    EXPECT_EQ(Spells(), 2u);
}

TEST_F(PlayReleaseTest, ASlotWithoutASheetRowCastsNothing)
{
    // Slot 7 has no spell buttons of its own in setup; it arms as the others do, but casting at
    // the map makes no spell, no tag and no cooldown.
    auto* orphan = new HUDSpellButton(7);
    orphan->mIndex = int(Hud()->mSpellButtons.size());
    Hud()->mSpellButtons.push_back(orphan);
    Release(L"", orphan->mIndex);
    EXPECT_EQ(map->mArmedSpell, orphan);
    Hud()->targets.clear();
    gametest::Tap(*map, 400, 300);
    EXPECT_EQ(map->mArmedSpell, nullptr);
    EXPECT_EQ(Spells(), 0u);
    EXPECT_EQ(CountTag(L"spell7"), 0);
    EXPECT_FALSE(orphan->IsCooling());
}

TEST_F(PlayReleaseTest, SpellButtonsAreRefusedWhileBlockedOrBusy)
{
    struct Case
    {
        int block;
        int hit;
    };
    // A blocked UI with a valid index, an index of -2, and index 3, one past the three buttons:
    // each leaves nothing armed and no HUD step.
    for (const Case& c : {Case{1, 0}, Case{0, -2}, Case{0, 3}})
    {
        SCOPED_TRACE(c.hit);
        Hud()->mBlockUI = c.block;
        Release(L"", c.hit);
        EXPECT_EQ(map->mArmedSpell, nullptr);
        EXPECT_FALSE(HudStep());
    }
}

TEST_F(PlayReleaseTest, SpeedButtons)
{
    struct Case
    {
        const wchar_t* name;
        int block;
        float speed;
        int gamePlay;
    };
    // Every case starts at speed 0.5. Pause sets 0, play sets 1 even with block 1, block 2 refuses
    // it, speed sets 2 only when unblocked, and the "_ac" names leave the speed. Every case logs
    // one "simple" tag; only effective play buttons log "game_play".
    const Case cases[] = {
        {L"pause_btn", 0, 0.0f, 0},      {L"play_btn", 0, 1.0f, 1},  {L"play_btn", 1, 1.0f, 1},
        {L"play_btn", 2, 0.5f, 0},       {L"speed_btn", 0, 2.0f, 0}, {L"speed_btn", 1, 0.5f, 0},
        {L"speed_btn_ac", 0, 0.5f, 0},   {L"play_btn_ac", 0, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gametest::Narrow(c.name) + " " + std::to_string(c.block));
        map->mSpeed = 0.5f;
        Hud()->mBlockUI = c.block;
        const int simple = CountTag(L"simple");
        const int play = CountEvent(L"game_play");
        Release(c.name, -1);
        EXPECT_EQ(map->mSpeed, c.speed);
        EXPECT_EQ(CountTag(L"simple"), simple + 1);
        EXPECT_EQ(CountEvent(L"game_play"), play + c.gamePlay);
        EXPECT_FALSE(HudStep());
    }
    Hud()->mBlockUI = 0;
    // With the block cleared, the options button opens the in-game menu.
    Release(L"options_btn", -1);
    EXPECT_EQ(map->mScreenState, screen::kIngameMenu);
}

TEST_F(PlayReleaseTest, GemUnderThePointerIsCollected)
{
    auto* gem = new NQTowerSpecial;
    gem->mState = NQTowerSpecial::kLying;
    gem->mX = 400.0f;
    gem->mY = 300.0f;
    map->mDrops->push_back(gem);
    Economy().mGems = 2;
    Hud()->targets.clear();
    gametest::CallLog().clear();
    gametest::Tap(*map, 400, 300);
    EXPECT_EQ(Economy().mGems, 3);
    EXPECT_EQ(gem->mState, NQTowerSpecial::kCollected);
    EXPECT_FALSE(HudStep());
    // The collected gem is saved at once: the profile file already holds the new count of 3.
    EXPECT_NE(profiles->FileText().find("amount=\"3\""), std::string::npos);
}

TEST_F(PlayReleaseTest, GemsQuestionConvertsTheWholePriceAndForgetsWhatItWasAsked)
{
    NQUnitProto* arrow = map->mUnitDatabase->FindProto(towers::kArrow);
    // Cost 160 with 100 gold asks for gems. The answer converts the whole price, not the
    // shortfall: 4 gems give 200 gold, and 100 + 200 - 160 leaves 140. The later cases fit the
    // same reckoning, 150 costing 3 gems and 160 costing 4.
    arrow->cost = 160.0f;
    Economy().mGold = 100;
    Economy().mGems = 4;
    TapSpot(kOpenSpot);
    OpenFully();
    PressItem(towers::kArrow);
    ASSERT_EQ(map->mScreenState, screen::kGemsForGold);
    Release(L"ok", -1);
    EXPECT_EQ(Economy().mGems, 0);
    EXPECT_EQ(Economy().mGold, 140);
    ASSERT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
    // The pending build is cleared after the answer, so a later answer cannot repeat it.
    EXPECT_EQ(map->mPendingBuild.proto, nullptr);

    // An upgrade asked, then cancelled: nothing waits any more.
    NQTower* tower = map->mTowers[0];
    Economy().mGold = 0;
    Economy().mGems = 10;
    tower->UpgradeTo(1, 100.0f);
    ASSERT_EQ(map->mPendingUpgrade.tower, tower);
    map->mScreenState = screen::kGemsForGold;
    Release(L"cancel", -1);
    EXPECT_EQ(map->mPendingUpgrade.tower, nullptr);
    // Selling the tower leaves the map empty again, so the build below is the only one counted.
    map->SellTower(tower);

    // A later build question's "ok" builds and touches no sold tower.
    Economy().mGold = 0;
    Economy().mGems = 10;
    // With 0 gold BuildTower asks for gems and returns null; the "ok" then builds, and 10 gems
    // become 6.
    EXPECT_EQ(map->BuildTower(arrow, SpotFrame(kTutorialSpot)), nullptr);
    map->mScreenState = screen::kGemsForGold;
    Release(L"ok", -1);
    EXPECT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(Economy().mGems, 6);

    // Gems short at the answer: nothing is bought and no gold given.
    Economy().mGold = 0;
    Economy().mGems = 10;
    // Two in-place tiers are set, and the gem count drops to 1 after the upgrade question is
    // asked, so at the answer 100 gold would need 2 gems: nothing is bought, no gold is given, and
    // play resumes.
    map->mTowers[0]->mTierCount = 2;
    map->mTowers[0]->UpgradeTo(1, 100.0f);
    Economy().mGems = 1;
    map->mScreenState = screen::kGemsForGold;
    Release(L"ok", -1);
    EXPECT_EQ(Economy().mGold, 0);
    EXPECT_EQ(map->mTowers[0]->mLevel, 0);
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
}

// The answer builds, and the ring that asked goes with the question: a tap
// on another of its items builds nothing more. Nor does any later way of
// building on the spot that now holds a tower: nothing paid, nothing asked.
TEST_F(PlayReleaseTest, TheGemsAnswerClosesTheRingAndASpotHoldsOneTower)
{
    NQUnitProto* arrow = map->mUnitDatabase->FindProto(towers::kArrow);
    NQUnitProto* cannon = map->mUnitDatabase->FindProto(towers::kCannon);
    arrow->cost = 160.0f;
    Economy().mGold = 100;
    Economy().mGems = 4;
    TapSpot(kOpenSpot);
    OpenFully();
    int x = 0;
    int y = 0;
    // The cannon item's point is taken while the ring is open; after the answer that point is
    // tapped to show that the ring went with the question.
    ItemPoint(towers::kCannon, x, y);
    PressItem(towers::kArrow);
    ASSERT_EQ(map->mScreenState, screen::kGemsForGold);
    Release(L"ok", -1);
    ASSERT_EQ(map->mTowers.size(), 1u);
    Hud()->targets.clear();
    Economy().mGold = 1000;
    gametest::Tap(*map, x, y);
    EXPECT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(Economy().mGold, 1000);

    struct Way
    {
        const char* name;
        int gold;
        int gems;
        // A build question asked before the tower stood, answered after.
        bool answered;
    };
    // Three ways to build on the spot that already holds a tower: with gold, with gems only, and
    // by answering a question queued as if asked before the tower stood. None pays, asks or
    // builds.
    for (const Way& way : {Way{"gold", 1000, 0, false}, Way{"gems", 0, 10, false}, Way{"answer", 0, 10, true}})
    {
        SCOPED_TRACE(way.name);
        Economy().mGold = way.gold;
        Economy().mGems = way.gems;
        map->mScreenState = screen::kPlaying;
        if (way.answered)
        {
            // A pending build of a cannon on the open spot at a price of 150, answered at once.
            map->mPendingBuild = {cannon, SpotFrame(kOpenSpot), 150.0f};
            map->mScreenState = screen::kGemsForGold;
            Release(L"ok", -1);
        }
        else
        {
            EXPECT_EQ(map->BuildTower(cannon, SpotFrame(kOpenSpot)), nullptr);
        }
        EXPECT_EQ(map->mTowers.size(), 1u);
        EXPECT_EQ(Economy().mGold, way.gold);
        EXPECT_EQ(Economy().mGems, way.gems);
        EXPECT_EQ(map->mScreenState, screen::kPlaying);
    }
}

// An in-place upgrade short of gold asks the gems question as every other
// choice does; its "ok" buys that upgrade, not a branch.
TEST_F(PlayReleaseTest, AnInPlaceUpgradeShortOfGoldAsksForGemsAndTheAnswerBuysIt)
{
    NQTower* tower = BuildOn(kOpenSpot, towers::kCannon);
    Economy().mGold = 35;
    Economy().mGems = 1;
    // Tapping the built tower opens its tier ring; item 1 costs more than the 35 gold held.
    gametest::Tap(*map, int(tower->mX), int(tower->mY));
    ASSERT_EQ(Ring()->mKind, NQContextMenu::kTierRing);
    OpenFully();
    PressItem(1);
    ASSERT_EQ(map->mScreenState, screen::kGemsForGold);
    EXPECT_EQ(tower->mTierCount, 0);
    EXPECT_TRUE(map->mPendingUpgrade.inPlace);
    Release(L"ok", -1);
    // The answer adds one in-place tier without a branch (level stays 0); one gem turns 35 gold
    // into 45.
    EXPECT_EQ(tower->mTierCount, 1);
    EXPECT_EQ(tower->mLevel, 0);
    EXPECT_EQ(Economy().mGems, 0);
    EXPECT_EQ(Economy().mGold, 45);
    EXPECT_EQ(map->mScreenState, screen::kPlaying);
}

TEST_F(PlayReleaseTest, GemsQuestionUpgradeResetsTheInPlaceCount)
{
    NQTower* tower = BuildOn(kOpenSpot, towers::kCannon);
    tower->mTierCount = 2;
    Economy().mGold = 0;
    Economy().mGems = 10;
    // With two in-place tiers, a branch upgrade bought through the question moves to level 1 and
    // resets the count to 0; 3 gems cover the 150, leaving the gold at 0.
    tower->UpgradeTo(1, 150.0f);
    ASSERT_EQ(map->mScreenState, screen::kGemsForGold);
    Release(L"ok", -1);
    EXPECT_EQ(tower->mLevel, 1);
    EXPECT_EQ(tower->mTierCount, 0);
    EXPECT_EQ(Economy().mGems, 7);
    EXPECT_EQ(Economy().mGold, 0);
}
// What a release could change, read before and after it.
struct Outcome
{
    int gold;
    int gems;
    size_t towers;
    const NQContextMenu* ring;
    int ringState;
    const HUDSpellButton* armed;
    const NQEnemy* selected;
    float clock;
    size_t markers;
    NQScreenState screen;
    size_t spells;
    size_t lyingDrops;
    // Defaulted equality compares every member, so any change among these counts makes two
    // snapshots differ; the ring is compared by address and state.
    bool operator==(const Outcome&) const = default;
};

class ReleaseAloneTest : public PlayReleaseTest
{
protected:
    Outcome Now() const
    {
        size_t lying = 0;
        for (const NQTowerSpecial* drop : *map->mDrops)
            lying += drop->mState == NQTowerSpecial::kLying;
        // With no ring open the state reads -1, which tells "no ring" apart from any state an open
        // ring has.
        const NQContextMenu* ring = map->mContextMenu;
        return {Economy().mGold,
                Economy().mGems,
                map->mTowers.size(),
                ring,
                ring ? ring->mState : -1,
                map->mArmedSpell,
                map->mSelectedEnemy,
                Waves().mClock,
                map->mWaveHints->mHints.size(),
                map->mScreenState,
                Spells(),
                lying};
    }

    // Back to play with nothing open, built, armed or shown.
    void Reset()
    {
        // The ring is deleted before the towers are sold, then both spots are shown again, so each
        // case starts from a map with no towers.
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        while (!map->mTowers.empty())
            map->SellTower(map->mTowers.back());
        for (int spot : {kOpenSpot, kTutorialSpot})
            SpotFrame(spot)->mShown = 1;
        map->mArmedSpell = nullptr;
        map->mSelectedEnemy = nullptr;
        map->mWaveHints->Clear();
        Hud()->targets.clear();
        map->mScreenState = screen::kPlaying;
        // Plenty of gold and no gems, so a tap on a ring item builds straight away and no gems
        // question is asked.
        Economy().mGold = 1000;
        Economy().mGems = 0;
    }

    // A tap at the point acts; a release with no press of its own, alone or
    // after the tap's, reaches nothing.
    void Check(int x, int y)
    {
        // First phase: a release with no press before it must log no call and change nothing.
        const Outcome before = Now();
        gametest::CallLog().clear();
        map->OnMouseUp(x, y);
        // gtest evaluates the streamed message only on failure, so front() is read only when the
        // log is not empty.
        EXPECT_TRUE(gametest::CallLog().empty()) << gametest::CallLog().front().call;
        EXPECT_TRUE(Now() == before) << "the release alone acted";

        const int hudReleases = CountCalls("HUD.OnMouseUp");
        gametest::Tap(*map, x, y);
        const Outcome tapped = Now();
        // The tap must act: either the snapshot changed or the HUD received one more release,
        // which covers buttons whose effect lies outside Outcome.
        EXPECT_TRUE(!(tapped == before) || CountCalls("HUD.OnMouseUp") > hudReleases) << "the tap did nothing";

        gametest::CallLog().clear();
        // Third phase: a second lone release after the completed tap must neither log nor change
        // anything.
        map->OnMouseUp(x, y);
        EXPECT_TRUE(gametest::CallLog().empty()) << gametest::CallLog().front().call;
        EXPECT_TRUE(Now() == tapped) << "a second release acted";
    }
};

TEST_F(ReleaseAloneTest, APlayReleaseWithoutItsPressDoesNothingOnAnyReceiver)
{
    struct Case
    {
        const char* receiver;
        NQPressTarget::Kind kind;
        // Lays out what the case needs and gives its point.
        std::function<void(int& x, int& y)> place;
    };
    // Each case lays out its scene on a map Reset has just cleared and returns the point that
    // should reach its kind of receiver.
    const Case cases[] = {
        {"ring item", NQPressTarget::kRingItem,
         [&](int& x, int& y) {
             TapSpot(kOpenSpot);
             OpenFully();
             ItemPoint(towers::kArrow, x, y);
         }},
        {"spell socket", NQPressTarget::kHud,
         [&](int& x, int& y) {
             Hud()->targets = {{L"", 0, {0, 0, 100, 100}}};
             x = y = 50;
         }},
        {"HUD button", NQPressTarget::kHud,
         [&](int& x, int& y) {
             Hud()->targets = {{L"options_btn", -1, {0, 0, 100, 100}}};
             x = y = 50;
         }},
        {"wave marker", NQPressTarget::kWaveMarker,
         [&](int& x, int& y) {
             // The hint added for 10 seconds shows its marker where the point (120, 115) finds it,
             // as the Find check below confirms.
             AddWaveHint(10.0f);
             x = 120;
             y = 115;
         }},
        {"spell target", NQPressTarget::kSpellTarget,
         [&](int& x, int& y) {
             map->mArmedSpell = Button(0);
             x = 400;
             y = 300;
         }},
        {"drop", NQPressTarget::kDrop,
         [&](int& x, int& y) {
             auto* gem = new NQTowerSpecial;
             gem->mState = NQTowerSpecial::kLying;
             gem->mX = 400.0f;
             gem->mY = 300.0f;
             map->mDrops->push_back(gem);
             x = 400;
             y = 300;
         }},
        {"spot", NQPressTarget::kTowerOrSpot, [&](int& x, int& y) { Centre(SpotFrame(kOpenSpot), x, y); }},
        {"tower", NQPressTarget::kTowerOrSpot,
         [&](int& x, int& y) {
             const NQTower* tower = BuildOn(kTutorialSpot, towers::kCannon);
             x = int(tower->mX);
             y = int(tower->mY);
         }},
        {"ground", NQPressTarget::kGround,
         [&](int& x, int& y) {
             x = 400;
             y = 300;
         }},
        // Last: the enemy walks on among the cases after it.
        {"enemy", NQPressTarget::kEnemy,
         [&](int& x, int& y) {
             NQEnemy* enemy = SpawnNow(gametest::units::kTank);
             // A drawn frame is set so the enemy has bounds to report; ASSERT_TRUE in the lambda
             // returns only from the lambda, and the Find check below still runs.
             enemy->mLastDrawnFrame = enemy->GetProto()->spriteSet->GetFrames("walk")[0];
             NQEnemy::Bounds bounds;
             ASSERT_TRUE(enemy->GetBounds(bounds));
             x = int(bounds.x);
             y = int(bounds.y);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.receiver);
        Reset();
        int x = 0;
        int y = 0;
        c.place(x, y);
        // Confirms that the point reaches the intended receiver, so Check tests that receiver and
        // no other.
        ASSERT_EQ(NQPressTarget::Find(*map, x, y).kind, c.kind);
        Check(x, y);
    }
}

TEST_F(ReleaseAloneTest, AScreenButtonsReleaseWithoutItsPressDoesNothing)
{
    struct Case
    {
        NQScreenState state;
        const wchar_t* button;
    };
    // One button in each screen state that takes releases; each is placed at (50, 50), and Check
    // taps it and sends lone releases around the tap.
    const Case cases[] = {
        {screen::kSplashScreens, L"done"},       {screen::kIntroVideo, L"done"},
        {screen::kWon, L"menu"},                 {screen::kLost, L"done"},
        {screen::kIngameMenu, L"resume"},        {screen::kEpisodeSelect, L"back"},
        {screen::kLevelSelect, L"back"},         {screen::kMainMenu, L"profile"},
        {screen::kShop, L"gem_shop0"},           {screen::kUnlockMessage, L"ok"},
        {screen::kProfiles, L"back"},            {screen::kNewProfileName, L"cancel"},
        {screen::kModalMessage, L"ok"},          {screen::kGemsForGold, L"cancel"},
        {screen::kResetUpgrades, L"cancel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " " + gametest::Narrow(c.button));
        Reset();
        map->mScreenState = c.state;
        Hud()->targets = {{c.button, -1, {0, 0, 100, 100}}};
        Check(50, 50);
    }
}
} // namespace
