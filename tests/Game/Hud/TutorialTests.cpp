// The tutorial: loading the script, events and conditions, the fixed reset
// groups, the commands, the hints over the level, the skip flow and teardown.
#include "CallLog.h"
#include "FrontEndFixture.h"
#include "LevelFixture.h"
#include "PressSettleTime.h"

#include "Core/File/Profiles.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDConfirmTutorialCancelDialog.h"
#include "Game/Hud/HUDLevelName.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/TutorialButton.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace gametest
{
namespace
{
struct StepSpec
{
    // The id is written with std::to_string, so it is always a decimal integer. A test that needs
    // a malformed id edits the finished XML text instead, as TutorialNumberTest does.
    int id;
    // An event name; a step whose activate equals another step's complete follows it, as "b"
    // follows "a" in ThreeSteps.
    std::string activate;
    std::string complete;
    // The subfolder of the hint layout whose layers the step shows; layer names in HintLayers
    // carry it as a prefix, as in "a/pic".
    std::string folder;
    // Inserted verbatim as XML, so a test can pass an element with any attributes, including ones
    // the reader must refuse.
    std::string condition;
    std::string commands;
    std::string texts;
};

// The defaults give an empty condition element and no commands or texts. A short call such as
// Step(1, "go_a", "done_a", "a") therefore makes a step that reacts in any shop, episode and level
// and only shows its folder's layers.
StepSpec Step(int id, const std::string& activate, const std::string& complete, const std::string& folder,
              const std::string& condition = "<condition/>", const std::string& commands = std::string(),
              const std::string& texts = std::string())
{
    return {id, activate, complete, folder, condition, commands, texts};
}

// The order inside a step is condition, then show with the texts inside it, then the commands.
// Step(1, "go_a", "done_a", "a") gives <step id="1" activate="go_a"
// complete="done_a"><condition/><show folder="a"></show></step>, the exact text
// AStepWithoutShowIsLeftOutWithOneLogLine searches for.
std::string StepXml(const StepSpec& s)
{
    return "<step id=\"" + std::to_string(s.id) + "\" activate=\"" + s.activate + "\" complete=\"" + s.complete +
           "\">" + s.condition + "<show folder=\"" + s.folder + "\">" + s.texts + "</show>" + s.commands + "</step>";
}

std::string ScriptXml(const std::vector<StepSpec>& steps)
{
    std::string xml = "<tutorial>";
    // Steps are written in vector order, and TutorialOrderTest relies on the file keeping that
    // order.
    for (const StepSpec& step : steps)
        xml += StepXml(step);
    return xml + "</tutorial>";
}

// Three lessons: "a" shows a picture and a text, "b" a picture and a text
// place whose text is empty, "c" reacts only in episode 0, level 2.
std::vector<StepSpec> ThreeSteps()
{
    // Step 2 activates on done_a, the same event that completes step 1, so one event passes the
    // lesson from a to b. Step 3 has no texts and a condition that limits it to episode 0, level
    // 2.
    return {
        Step(1, "go_a", "done_a", "a", "<condition/>", "", "<text place=\"a/label\" string=\"hint_a\"/>"),
        Step(2, "done_a", "done_b", "b", "<condition/>", "", "<text place=\"b/label\" string=\"hint_b\"/>"),
        Step(3, "go_c", "done_c", "c", "<condition shop=\"-1\" episode=\"0\" level=\"2\"/>"),
    };
}

// Each entry gives a name, then x, y, width and height, a colour and a drawing order. The labels
// add a last false, which marks them as places for text rather than pictures. The label a/label at
// 200,300 and sized 120 by 40 has its centre at 260,320, the text position checked in
// ShowStepPutsPicturesAndTextsAboveTheLevel.
std::vector<FixtureLayer> HintLayers()
{
    return {
        {"a/pic", 100, 50, 40, 30, 0xFF00FF00u, 0},
        {"a/label", 200, 300, 120, 40, 0, 1, false},
        {"b/pic", 10, 20, 16, 16, 0xFFFF0000u, 2},
        {"b/label", 400, 100, 60, 20, 0, 3, false},
        {"c/pic", 0, 0, 8, 8, 0xFF0000FFu, 4},
    };
}

// The skip button's rectangle in "nq/data/tutorial/skip". Its centre is 950,720, where ClickSkip
// and the hover tests press; x = 900 itself is its left edge.
constexpr int kSkipX = 900;
constexpr int kSkipY = 700;
constexpr int kSkipW = 100;
constexpr int kSkipH = 40;

class TutorialTest : public FrontEndTest
{
protected:
    TutorialTest()
    {
        // Both fields are set in the constructor so that they already hold when
        // FrontEndTest::SetUp builds the game.
        realTutorial = true;
        // Each line is "key;value". hint_a gives "Build here". hint_b gives an empty value, the
        // empty text place of lesson b. b1_ok and b1_cancel label the two buttons of the skip
        // question.
        extraStrings = "hint_a;Build here\nhint_b;\ntutorial_skip_label;Skip\ntutorial_skip_caption;Skip?\n"
                       "tutorial_skip_message;Really skip\nb1_ok;OK\nb1_cancel;Cancel\n";
    }

    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Log capture starts after the fixture's own setup, so the counts that tests take come
        // only from their own steps.
        hvtest::CaptureLog();
        // The layouts are written before any test calls Start, because the tutorial reads them
        // when it is made.
        WriteLayout("nq/data/tutorial", HintLayers());
        // Two layers share the skip rectangle: one picture for the hovered button and one for the
        // normal button.
        WriteLayout("nq/data/tutorial/skip",
                    {{"button/b4_over", kSkipX, kSkipY, kSkipW, kSkipH, 0xFF808080u, 0},
                     {"button/b4_normal", kSkipX, kSkipY, kSkipW, kSkipH, 0xFFA0A0A0u, 1}});
    }

    // The script written, then the tutorial made by its first use.
    NQTutorial* Start(const std::vector<StepSpec>& steps)
    {
        // The script must exist before the first Instance() call, which reads it. A later write
        // would not be seen by an instance that already exists.
        data->Write("nq/tutorial.xml", ScriptXml(steps));
        return NQTutorial::Instance();
    }

    // The map's progress object holds the profile's tutorial flag and step states. SavedStates
    // reads the same values back from the file.
    NQProgress* Progress() { return Map()->mProgress; }

    // The step states as saved in "profiles.xml", by id.
    std::map<int, int> SavedStates() const
    {
        // The states are read from the file on disk, so a test sees only what was saved. If the
        // file cannot be loaded, the map is empty.
        std::map<int, int> states;
        tinyxml2::XMLDocument doc;
        if (!profiles->LoadFile(doc))
            return states;
        // Only the first Profile element and its first tutorial element are read.
        const tinyxml2::XMLElement* profile = doc.RootElement()->FirstChildElement("Profile");
        const tinyxml2::XMLElement* tutorial = profile ? profile->FirstChildElement("tutorial") : nullptr;
        for (const tinyxml2::XMLElement* step = tutorial ? tutorial->FirstChildElement("step") : nullptr; step;
             step = step->NextSiblingElement("step"))
            states[step->IntAttribute("id")] = step->IntAttribute("state");
        return states;
    }
};

TEST_F(TutorialTest, FirstUseAfterTheGameObjectsLoadsStepsAndTheProfileFlag)
{
    // Find() returning null shows the tutorial is not made ahead of time; only Start's call to
    // Instance() makes it, after the level's objects exist.
    ASSERT_EQ(NQTutorial::Find(), nullptr) << "made before the level could be read";
    NQTutorial* tutorial = Start(ThreeSteps());
    ASSERT_EQ(tutorial->mSteps.size(), 3u);
    // The flag is compared both with the profile and with 1, so a fresh profile has the tutorial
    // switched on and the tutorial copies it.
    EXPECT_EQ(tutorial->mEnabled, Progress()->IsTutorialEnabled() ? 1 : 0);
    EXPECT_EQ(tutorial->mEnabled, 1);
    EXPECT_EQ(tutorial->mVisible, 0);
    // The third step in file order is id 3. Its condition gives shop -1 and level 2, and its
    // activate is kept as a wide string.
    const NQTutorialStep& c = *tutorial->mSteps[2];
    EXPECT_EQ(c.mId, 3);
    EXPECT_EQ(c.mShop, -1);
    EXPECT_EQ(c.mLevel, 2);
    EXPECT_EQ(c.mActivate, L"go_c");
    // The texts are keyed by place and hold the looked-up string, not the key: hint_a becomes
    // "Build here".
    EXPECT_EQ(tutorial->mSteps[0]->mTexts.at(L"a/label"), L"Build here");
    // The button's x is kSkipX + kSkipW / 2.0f = 900 + 50 = 950. It starts without hover.
    ASSERT_NE(tutorial->mSkipButton, nullptr);
    // The lower picture defines the hit rectangle, centred on the layer's centre.
    EXPECT_EQ(tutorial->mSkipButton->mPosition.x, kSkipX + kSkipW / 2.0f);
    EXPECT_EQ(tutorial->mSkipButton->mHovered, 0);
}

TEST_F(TutorialTest, AProfileWithTheTutorialOffStartsDisabled)
{
    // The flag is cleared before Start because the tutorial takes it from the profile when it is
    // made.
    Progress()->SetTutorialEnabled(false);
    EXPECT_EQ(Start(ThreeSteps())->mEnabled, 0);
}

// "b" activates on "done_a", the event that completes "a".
class TutorialOrderTest : public TutorialTest, public testing::WithParamInterface<bool>
{
};

TEST_P(TutorialOrderTest, OneEventCompletesAndActivatesInFileOrder)
{
    // When true, the file lists a before b; when false, b is written first.
    const bool bAfterA = GetParam();
    const StepSpec a = Step(1, "go_a", "done_a", "a");
    const StepSpec b = Step(2, "done_a", "done_b", "b");
    NQTutorial* tutorial = Start(bAfterA ? std::vector<StepSpec>{a, b} : std::vector<StepSpec>{b, a});
    // Activating a shows one image: a/pic is the folder's only picture layer, and a/label is a
    // place for text.
    tutorial->OnEvent(L"go_a");
    EXPECT_EQ(tutorial->mHintImages.size(), 1u);
    // This single event completes step 1 and activates step 2. Both changes are saved, as the next
    // two checks read from the file.
    tutorial->OnEvent(L"done_a");
    EXPECT_EQ(SavedStates()[1], NQTutorialStep::kDone);
    EXPECT_EQ(SavedStates()[2], NQTutorialStep::kActive);
    // Either way b's fresh hints stay: a's completion clears only its own.
    EXPECT_FALSE(tutorial->mHintImages.empty());
    // Steps are stored in file order, so b sits at index 1 when written after a and at index 0
    // otherwise. In both orders b is the step on screen.
    EXPECT_EQ(tutorial->mShownStep, tutorial->mSteps[bAfterA ? 1 : 0]);
    EXPECT_EQ(tutorial->mVisible, 1);
}

INSTANTIATE_TEST_SUITE_P(BAfterAOrBefore, TutorialOrderTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "BAfterA" : "BBeforeA"); });

TEST_F(TutorialTest, ALevelOnlyStepReactsInItsLevelAloneAndOnce)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    // In level 1 the condition level="2" fails, so go_c leaves step 3 idle.
    Map()->mEpisode = 0;
    Map()->mLevel = 1;
    tutorial->OnEvent(L"go_c");
    EXPECT_EQ(SavedStates()[3], NQTutorialStep::kIdle);
    Map()->mLevel = 2;
    tutorial->OnEvent(L"go_c");
    EXPECT_EQ(SavedStates()[3], NQTutorialStep::kActive);
    // Step 3 has no texts, so only c/pic is shown.
    ASSERT_EQ(tutorial->mHintImages.size(), 1u);
    // A second activation is ignored: the hints are not rebuilt.
    layer::ImageLayer* shown = tutorial->mHintImages[0];
    // The saved pointer proves that the same layer survives a repeated activation and is not
    // rebuilt.
    tutorial->OnEvent(L"go_c");
    ASSERT_EQ(tutorial->mHintImages.size(), 1u);
    EXPECT_EQ(tutorial->mHintImages[0], shown);
    // Case and length count.
    tutorial->OnEvent(L"DONE_C");
    tutorial->OnEvent(L"done_c ");
    // Neither "DONE_C" nor "done_c " with a trailing space matched. Event names are compared
    // exactly, with case and length.
    EXPECT_EQ(SavedStates()[3], NQTutorialStep::kActive);
    tutorial->OnEvent(L"done_c");
    EXPECT_EQ(SavedStates()[3], NQTutorialStep::kDone);
    // Completing the step that is on screen takes its hints away.
    EXPECT_TRUE(tutorial->mHintImages.empty());
}

TEST_F(TutorialTest, DisabledTutorialChangesNoStateSavedOrCached)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    // The tutorial is disabled before the file text is captured, so the comparison covers only the
    // four events.
    tutorial->SetEnabled(false);
    const std::string before = profiles->FileText();
    // These events would activate and complete steps in every order if the tutorial were enabled.
    for (const wchar_t* event : {L"go_a", L"done_a", L"go_c", L"done_b"})
        tutorial->OnEvent(event);
    EXPECT_EQ(profiles->FileText(), before);
    // The cached step states stay idle too, not just the saved ones.
    for (const NQTutorialStep* step : tutorial->mSteps)
        EXPECT_EQ(step->mState, NQTutorialStep::kIdle);
    EXPECT_TRUE(tutorial->mHintImages.empty());
}

TEST_F(TutorialTest, ResetUnfinishedStepsReplaysEachUnfinishedLessonWhole)
{
    // The before and after maps give raw saved state numbers by step id. The ids 0 to 8 and 51 are
    // groups that ResetUnfinishedSteps knows on its own, apart from the three steps in the script.
    struct Case
    {
        const char* name;
        std::map<int, int> before;
        std::map<int, int> after;
    };
    // Traced examples: {0:2, 1:2, 2:1} gives all zero, because an unfinished 2 replays 0 and 1 as
    // well. {3:2, 4:2, 8:1} resets 4 and 8 and keeps 3. With {5:1, 51:2}, 5 stays 1 because 51 is
    // finished.
    const Case cases[] = {
        {"2 not done resets 0 and 1 even when done", {{0, 2}, {1, 2}, {2, 1}}, {{0, 0}, {1, 0}, {2, 0}}},
        {"2 done keeps 0 and 1", {{0, 2}, {1, 2}, {2, 2}}, {{0, 2}, {1, 2}, {2, 2}}},
        {"the gem alone", {{3, 1}, {4, 2}, {8, 2}}, {{3, 0}, {4, 2}, {8, 2}}},
        {"8 not done resets 4", {{3, 2}, {4, 2}, {8, 1}}, {{3, 2}, {4, 0}, {8, 0}}},
        {"51 not done, 5 not done", {{5, 1}, {51, 1}}, {{5, 0}, {51, 0}}},
        {"51 not done, 5 done: the bought spot stays", {{5, 2}, {51, 1}}, {{5, 2}, {51, 0}}},
        {"51 done keeps 5", {{5, 1}, {51, 2}}, {{5, 1}, {51, 2}}},
        {"6 and 7 one by one", {{6, 1}, {7, 2}}, {{6, 0}, {7, 2}}},
    };
    NQTutorial* tutorial = Start(ThreeSteps());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every group id is zeroed before the case's states are set, so no case inherits the
        // states of the previous one.
        for (int id : {0, 1, 2, 3, 4, 5, 51, 6, 7, 8})
            Progress()->SetTutorialStepState(id, 0);
        for (const auto& [id, state] : c.before)
            Progress()->SetTutorialStepState(id, state);
        // These four are set away from their defaults, so the checks below see the reset put them
        // back to 0, -1, 0 and 0.
        Map()->mDropChanceOverride = 3.0f;
        Map()->mTutorialSpotFilter = 4;
        HUD::Of(Map())->mBlockShop = 1;
        HUD::Of(Map())->mBlockUI = 2;
        tutorial->ResetUnfinishedSteps();
        // The states are read from the file, so the reset has to save them, not only change them
        // in memory.
        const std::map<int, int> saved = SavedStates();
        for (const auto& [id, state] : c.after)
            EXPECT_EQ(saved.at(id), state) << "step " << id;
        EXPECT_EQ(Map()->mDropChanceOverride, 0.0f);
        EXPECT_EQ(Map()->mTutorialSpotFilter, -1);
        EXPECT_EQ(HUD::Of(Map())->mBlockShop, 0);
        EXPECT_EQ(HUD::Of(Map())->mBlockUI, 0);
    }
}

TEST_F(TutorialTest, CommandsReachTheirTargets)
{
    struct Case
    {
        const char* param;
        int value;
        // Checks where the command's value landed, starting from the values the loop sets before
        // each case.
        std::function<void(NQMap&)> check;
    };
    // The loop starts each case at speed 0.5, 10 gems and 100 gold. So pause 2 leaves 0.5, addGems
    // 5 gives 15 in both the economy and the profile, and addMoney 30 gives 130. The unknown
    // command changes none of these.
    const Case cases[] = {
        {"pause", 1, [](NQMap& m) { EXPECT_EQ(m.mSpeed, 0.0f); }},
        {"pause", 0, [](NQMap& m) { EXPECT_EQ(m.mSpeed, 1.0f); }},
        {"pause", 2, [](NQMap& m) { EXPECT_EQ(m.mSpeed, 0.5f); }},
        {"dropChanceOverride", 1,
         [](NQMap& m) {
             EXPECT_EQ(m.mDropChanceOverride, 1.0f);
             EXPECT_EQ(m.mProgress->GetTutorialParam(L"dropChanceOverride"), 1);
         }},
        {"blockShop", 2, [](NQMap& m) { EXPECT_EQ(HUD::Of(&m)->mBlockShop, 2); }},
        {"blockUI", 3, [](NQMap& m) { EXPECT_EQ(HUD::Of(&m)->mBlockUI, 3); }},
        {"spot", 7, [](NQMap& m) { EXPECT_EQ(m.mTutorialSpotFilter, 7); }},
        {"addGems", 5,
         [](NQMap& m) {
             EXPECT_EQ(m.mEconomy->mGems, 15);
             EXPECT_EQ(m.mProgress->GetGems(), 15);
         }},
        {"addMoney", 30, [](NQMap& m) { EXPECT_EQ(m.mEconomy->mGold, 130); }},
        {"completeStep", 5, [](NQMap& m) { EXPECT_EQ(m.mProgress->GetTutorialStepState(5), 2); }},
        {"resetSpell", 1, [](NQMap& m) { EXPECT_EQ(HUD::Of(&m)->mSpellButtons[0]->mTimer, 0.0f); }},
        {"unknown", 1,
         [](NQMap& m) {
             EXPECT_EQ(m.mSpeed, 0.5f);
             EXPECT_EQ(HUD::Of(&m)->mBlockUI, 0);
             EXPECT_EQ(m.mTutorialSpotFilter, -1);
             EXPECT_EQ(m.mEconomy->mGems, 10);
         }},
    };
    // One step per case, each activated by its own event.
    std::vector<StepSpec> steps;
    // Step ids are 100 plus the index, and each step activates on "cmd_" plus the index. Their
    // complete event "never" is sent by no test, so no command runs on completion.
    for (size_t i = 0; i < std::size(cases); ++i)
        steps.push_back(Step(100 + int(i), "cmd_" + std::to_string(i), "never", "a", "<condition/>",
                             "<cmds><cmd param=\"" + std::string(cases[i].param) + "\" value=\"" +
                                 std::to_string(cases[i].value) + "\"/></cmds>"));
    // All the commands go through OnEvent on one tutorial read from a single script.
    NQTutorial* tutorial = Start(steps);
    // The HUD deletes it.
    HUD::Of(Map())->mSpellButtons.push_back(new HUDSpellButton(0));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.param + std::string(" ") + std::to_string(c.value));
        // Step 5 and the gems are reset so that the completeStep and addGems cases start from
        // known values.
        Progress()->SetTutorialStepState(5, 0);
        Progress()->SetGems(10);
        Map()->mEconomy->mGems = 10;
        Map()->mEconomy->mGold = 100;
        Map()->mSpeed = 0.5f;
        // resetSpell with value 1 acts on mSpellButtons[0], so the timer set here to 3 must fall
        // to 0.
        HUD::Of(Map())->mSpellButtons[0]->mTimer = 3.0f;
        // The reset puts back the block values, the spot filter and the drop override that earlier
        // cases set, so the unknown case can expect their defaults.
        tutorial->ResetUnfinishedSteps();
        // The event is built the same way as the step's activate attribute, so case i runs only
        // step 100 + i.
        tutorial->OnEvent(L"cmd_" + std::to_wstring(i));
        c.check(*Map());
    }
}

// A lesson that lets only the wave marker take a tap closes an open ring:
// its items would build under the lesson. A hold the ring is part of keeps it.
TEST_F(TutorialTest, AHoldOfEveryTapButTheMarkersClosesAnOpenRing)
{
    // block is the blockUI value the step sends, and state is the ring state expected afterwards.
    // Only 3 moves an open ring to kClosing in this table.
    struct Case
    {
        int block;
        int32_t state;
    };
    const Case cases[] = {
        {1, NQContextMenu::kOpen},
        {2, NQContextMenu::kOpen},
        {3, NQContextMenu::kClosing},
    };
    std::vector<StepSpec> steps;
    for (size_t i = 0; i < std::size(cases); ++i)
        steps.push_back(Step(100 + int(i), "hold_" + std::to_string(i), "never", "a", "<condition/>",
                             "<cmds><cmd param=\"blockUI\" value=\"" + std::to_string(cases[i].block) +
                                 "\"/></cmds>"));
    NQTutorial* tutorial = Start(steps);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].block);
        // Each case gets a fresh ring, opened by hand, so the state left by the previous case does
        // not carry over. The test deletes the old ring it replaces.
        delete Map()->mContextMenu;
        Map()->mContextMenu = new NQContextMenu;
        Map()->mContextMenu->mState = NQContextMenu::kOpen;
        tutorial->OnEvent(L"hold_" + std::to_wstring(i));
        // Closing changes the ring's state and keeps the object, so the pointer is still set.
        ASSERT_NE(Map()->mContextMenu, nullptr);
        EXPECT_EQ(Map()->mContextMenu->mState, cases[i].state);
    }
}

class TutorialOverPanelTest : public TutorialTest
{
protected:
    // The recording HUD has the speed buttons as frames.
    TutorialOverPanelTest() { recordingHud = true; }
};

TEST_F(TutorialOverPanelTest, PauseRefreshesTheSpeedButtons)
{
    // Step 1 pauses with value 1 on "stop". Step 2 sends pause with value 2 on "odd" and never
    // completes.
    NQTutorial* tutorial =
        Start({Step(1, "stop", "go", "a", "<condition/>", "<cmds><cmd param=\"pause\" value=\"1\"/></cmds>",
                    ""),
               Step(2, "odd", "never", "a", "<condition/>", "<cmds><cmd param=\"pause\" value=\"2\"/></cmds>")});
    HUD* hud = HUD::Of(Map());
    // Both speed buttons must exist as frames of the recording HUD before their shown flags can be
    // read.
    for (const wchar_t* name : {L"pause_btn_ac", L"play_btn_ac"})
        ASSERT_NE(hud->FindButton(name), nullptr) << Narrow(name);
    tutorial->OnEvent(L"stop");
    EXPECT_EQ(Map()->mSpeed, 0.0f);
    // Pausing to speed 0 also shows the pause button as active.
    EXPECT_EQ(hud->FindButton(L"pause_btn_ac")->mShown, 1);
    // The speed is set to 1 directly, without a refresh, so pause_btn_ac still shows 1 until the
    // next command refreshes the buttons.
    Map()->mSpeed = 1.0f;
    tutorial->OnEvent(L"odd");
    EXPECT_EQ(Map()->mSpeed, 1.0f);
    EXPECT_EQ(hud->FindButton(L"pause_btn_ac")->mShown, 0) << "value 2 still refreshes the buttons";
}

TEST_F(TutorialTest, ShowStepPutsPicturesAndTextsAboveTheLevel)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    // Showing a step puts the view back to zoom 1 and offset 0,0. The checks below show this, so
    // hints placed in layout coordinates line up with the level.
    Map()->mZoom = 1.5f;
    Map()->mViewOffsetX = -40.0f;
    Map()->mViewOffsetY = 12.0f;
    tutorial->OnEvent(L"go_a");

    EXPECT_EQ(Map()->mZoom, 1.0f);
    EXPECT_EQ(Map()->mViewOffsetX, 0.0f);
    EXPECT_EQ(Map()->mViewOffsetY, 0.0f);
    ASSERT_EQ(tutorial->mHintImages.size(), 1u);
    // A picture is placed at its layer's top-left corner, 100,50 for a/pic, under mPictureRoot.
    EXPECT_EQ(tutorial->mHintImages[0]->mPosition.x, 100.0f);
    EXPECT_EQ(tutorial->mHintImages[0]->mPosition.y, 50.0f);
    EXPECT_EQ(tutorial->mHintImages[0]->GetParent(), tutorial->mPictureRoot);
    ASSERT_EQ(tutorial->mHintTexts.size(), 1u);
    const layer::TextLayer& text = *tutorial->mHintTexts[0];
    EXPECT_EQ(text.GetText(), L"Build here");
    // A text is centred on its place: 200 + 120/2 = 260 and 300 + 40/2 = 320.
    EXPECT_EQ(text.mPosition.x, 260.0f);
    EXPECT_EQ(text.mPosition.y, 320.0f);
    EXPECT_EQ(text.GetHorizontalAlignment(), 2);
    EXPECT_EQ(text.GetVerticalAlignment(), 2);

    // The tutorial adds its three layers last: pictures, then texts, then the skip button, which
    // is drawn on top.
    const layer::Layer::Children& children = Board()->GetRootLayer()->GetChildren();
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[children.size() - 3], tutorial->mPictureRoot);
    EXPECT_EQ(children[children.size() - 2], tutorial->mTextRoot);
    EXPECT_EQ(children[children.size() - 1], tutorial->mSkipButton);
    EXPECT_EQ(tutorial->mVisible, 1);

    // The next lesson replaces the hints; its place of an empty text shows empty.
    tutorial->OnEvent(L"done_a");
    // b's texts and pictures replace a's: one text for b/label, which is empty, and one image at
    // b/pic's x of 10.
    ASSERT_EQ(tutorial->mHintTexts.size(), 1u);
    EXPECT_EQ(tutorial->mHintTexts[0]->GetText(), L"");
    EXPECT_EQ(tutorial->mHintImages[0]->mPosition.x, 10.0f);

    // ClearHints takes all three tutorial layers off the root, empties the picture root and leaves
    // nothing visible.
    const size_t before = Board()->GetRootLayer()->GetChildren().size();
    tutorial->ClearHints();
    EXPECT_TRUE(tutorial->mHintImages.empty());
    EXPECT_TRUE(tutorial->mHintTexts.empty());
    EXPECT_EQ(Board()->GetRootLayer()->GetChildren().size(), before - 3);
    EXPECT_EQ(tutorial->mPictureRoot->GetChildren().size(), 0u);
    EXPECT_EQ(tutorial->mSkipButton->GetParent(), nullptr);
    EXPECT_EQ(tutorial->mVisible, 0);
}

TEST_F(TutorialTest, HideThenShowRestoresTheSavedVisibility)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    tutorial->OnEvent(L"go_a");
    // Hide keeps the visibility it had, so Show can restore it. Here 1, with the hints up.
    tutorial->Hide();
    EXPECT_EQ(tutorial->mVisible, 0);
    EXPECT_FALSE(tutorial->mPictureRoot->mVisible);
    EXPECT_FALSE(tutorial->mSkipButton->mVisible);
    tutorial->Show();
    EXPECT_EQ(tutorial->mVisible, 1);
    EXPECT_TRUE(tutorial->mTextRoot->mVisible);
    EXPECT_TRUE(tutorial->mSkipButton->mVisible);

    // With no hints up, Hide and Show restore the 0 that Hide saved and do not force the hints
    // visible.
    tutorial->ClearHints();
    tutorial->Hide();
    tutorial->Show();
    EXPECT_EQ(tutorial->mVisible, 0);
}

TEST_F(TutorialTest, TheSkipButtonTakesHoverAndUpdatesOnlyWhileVisibleAndEnabled)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    TutorialButton& skip = *tutorial->mSkipButton;
    // The button's centre in integer pixels: 900 + 100/2 = 950 and 700 + 40/2 = 720.
    const int x = kSkipX + kSkipW / 2;
    const int y = kSkipY + kSkipH / 2;
    // Before any step shows, the button is not on screen and takes no hover.
    tutorial->OnMouseMove(x, y);
    EXPECT_EQ(skip.mHovered, 0) << "hidden";
    tutorial->OnEvent(L"go_a");
    tutorial->OnMouseMove(x, y);
    EXPECT_EQ(skip.mHovered, 1);
    // One 0.05 s update while hovered grows the scale from 1 to 1.05. Once disabled, neither
    // Update nor a move off the button changes the scale or the hover.
    tutorial->Update(0.05f);
    EXPECT_FLOAT_EQ(skip.mButtonScale, 1.05f);
    tutorial->SetEnabled(false);
    tutorial->Update(0.05f);
    EXPECT_FLOAT_EQ(skip.mButtonScale, 1.05f);
    tutorial->OnMouseMove(0, 0);
    EXPECT_EQ(skip.mHovered, 1);
}

TEST_F(TutorialTest, AStepWithoutShowIsLeftOutWithOneLogLine)
{
    std::string xml = ScriptXml(ThreeSteps());
    const size_t show = xml.find("<show folder=\"b\">");
    const std::string end = "</show>";
    // The length erased reaches from the start of b's show element to the end of its closing tag,
    // so step 2 keeps its condition and commands but no show.
    xml.erase(show, xml.find(end, show) + end.size() - show);
    data->Write("nq/tutorial.xml", xml);
    NQTutorial* tutorial = NQTutorial::Instance();
    // Only the step without show is dropped, and the remaining steps keep their file order, ids 1
    // and 3.
    ASSERT_EQ(tutorial->mSteps.size(), 2u);
    EXPECT_EQ(tutorial->mSteps[0]->mId, 1);
    EXPECT_EQ(tutorial->mSteps[1]->mId, 3);
    // The place in the message counts steps from 1 in file order.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/tutorial.xml is damaged: the step at place 2 has no condition"), 1);
}

// A lesson whose hint folder the hint layout lacks would play without its
// hint: damage, the script named to the player once, at its reading, and the
// game stops.
TEST_F(TutorialTest, AStepWhoseHintFolderIsMissingIsNamedToThePlayer)
{
    std::vector<StepSpec> steps = ThreeSteps();
    // Only step 2 names a folder that the hint layout lacks.
    steps[1].folder = "gone";
    // The log is cleared just before Start, so the counts cover only the reading of the script.
    hvtest::LogLines().clear();
    Start(steps);
    EXPECT_EQ(hvtest::CountLogLinesWith(
                  L"nq/tutorial.xml is damaged: step 2 shows nq/data/tutorial/gone, which is missing"),
              1);
    // One damaged line in total: the missing folder is reported once, not again for every later
    // lookup.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), 1);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: nq/tutorial.xml."), 1);
    // Damaged data ends the game with exit code 1 and a stop request.
    EXPECT_EQ(GetGame()->mExitCode, 1);
    EXPECT_TRUE(GetGame()->mStopRequested);
}

// A lesson's hint layer marked a marker: one the step writes a text in is a
// place for it; any other is a picture the lesson draws (its pointer), and
// marked it is damage, told as a missing picture is, naming the list, when
// the lesson shows.
struct MarkedHintCase
{
    const char* label;
    // The name of the one layer whose picture flag the test clears.
    const char* marked;
    std::vector<std::wstring> events; // that show the marked layer's step
    // Whether showing that step must count as damaged data.
    bool damaged;
};

class MarkedHintTest : public TutorialTest, public testing::WithParamInterface<MarkedHintCase>
{
};

TEST_P(MarkedHintTest, APictureTheLessonDrawsMarkedAMarkerIsTold)
{
    // a/label and b/label are already text places in HintLayers, so their cases check that the
    // unchanged layout is not damage.
    std::vector<FixtureLayer> layers = HintLayers();
    for (FixtureLayer& layer : layers)
        if (layer.name == GetParam().marked)
            layer.picture = false;
    // The changed layout is written before Start, because the tutorial reads it when it is made.
    WriteLayout("nq/data/tutorial", layers);
    NQTutorial* tutorial = Start(ThreeSteps());
    // The log is cleared after Start. A marked picture is told when its lesson shows, not when the
    // script is read.
    hvtest::LogLines().clear();
    for (const std::wstring& event : GetParam().events)
        tutorial->OnEvent(event);
    // The lesson did show its texts, so the damage check ran on a lesson that was on screen.
    ASSERT_FALSE(tutorial->mHintTexts.empty());
    const bool damaged = GetParam().damaged;
    EXPECT_EQ(GetGame()->mStopRequested, damaged);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: nq/data/tutorial/layers.xml."),
              damaged ? 1 : 0);
    const std::string marked = GetParam().marked;
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/data/tutorial/layers.xml is damaged: layer " +
                                        std::wstring(marked.begin(), marked.end()) + L" is a marker"),
              damaged ? 1 : 0);
}

// The test names come from each case's label.
INSTANTIATE_TEST_SUITE_P(Table, MarkedHintTest,
                         testing::Values(MarkedHintCase{"pointer", "a/pic", {L"go_a"}, true},
                                         MarkedHintCase{"text_place", "a/label", {L"go_a"}, false},
                                         MarkedHintCase{"next_lessons_pointer", "b/pic", {L"go_a", L"done_a"}, true},
                                         MarkedHintCase{"empty_text_place", "b/label", {L"go_a", L"done_a"}, false}),
                         [](const testing::TestParamInfo<MarkedHintCase>& info) { return info.param.label; });

// The hint layout's own list cut: every lesson's folder is gone with it,
// never a layout of no hints. The list is named, once.
TEST_F(TutorialTest, AHintLayoutWhoseListCannotBeReadIsNamedToThePlayer)
{
    const std::string list = data->Read("nq/data/tutorial/layers.xml");
    // Only the first half of the list's text is kept.
    data->Write("nq/data/tutorial/layers.xml", list.substr(0, list.size() / 2));
    hvtest::LogLines().clear();
    Start(ThreeSteps());
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: nq/data/tutorial/layers.xml."),
              1);
    // One damaged-data line in total, naming the list. The three step folders that depend on it
    // are not each reported.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: "), 1);
    EXPECT_EQ(GetGame()->mExitCode, 1);
}

TEST_F(TutorialTest, IncompleteElementsReadAsEmptyAndAreSkipped)
{
    // Step 4 has no activate or complete attribute. It has a text without a place, a text without
    // a string and a full text, both of the latter for a/label. It has one cmd without param and
    // one without value.
    data->Write("nq/tutorial.xml",
                "<tutorial><step id=\"4\"><condition/><show folder=\"a\"><text string=\"hint_a\"/>"
                "<text place=\"a/label\"/><text place=\"a/label\" string=\"hint_a\"/></show>"
                "<cmds><cmd value=\"3\"/><cmd param=\"blockUI\"/></cmds></step></tutorial>");
    NQTutorial* tutorial = NQTutorial::Instance();
    ASSERT_EQ(tutorial->mSteps.size(), 1u);
    const NQTutorialStep& step = *tutorial->mSteps[0];
    // A missing attribute reads as an empty string.
    EXPECT_EQ(step.mActivate, L"");
    // The incomplete text is skipped, and both a/label entries come down to the one key a/label.
    EXPECT_EQ(step.mTexts.size(), 1u);
    ASSERT_NE(step.mOnActivate, nullptr);
    // The commands under cmds become the activation list, where one of the two incomplete cmd
    // elements remains, and there is no completion list.
    ASSERT_EQ(step.mOnActivate->size(), 1u);
    EXPECT_EQ(step.mOnComplete, nullptr);
    // The empty text never matches an event.
    tutorial->OnEvent(L"");
    // An empty event did not activate the step whose activate is empty.
    EXPECT_EQ(SavedStates()[4], NQTutorialStep::kIdle);
}

struct ScriptCase
{
    const char* name;
    // An empty text means no script file is written, the "Missing" case.
    std::string text;
    // The number of steps the reading must give.
    size_t steps;
    // A script that is there but gives no tutorial is named in the log.
    int damagedLines = 0;
};

class TutorialScriptTest : public TutorialTest, public testing::WithParamInterface<ScriptCase>
{
};

TEST_P(TutorialScriptTest, ScriptsThatDoNotParseGiveNoSteps)
{
    // For the Missing case nothing is written, so the script is absent.
    if (!GetParam().text.empty())
        data->Write("nq/tutorial.xml", GetParam().text);
    hvtest::LogLines().clear();
    NQTutorial* tutorial = NQTutorial::Instance();
    EXPECT_EQ(tutorial->mSteps.size(), GetParam().steps);
    // An absent script is not counted as damaged: Missing expects 0 lines, while the other
    // unreadable texts expect 1.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/tutorial.xml is damaged"), GetParam().damagedLines);
    // An event sent to a tutorial with the step list as read.
    tutorial->OnEvent(L"go_a");
}

// The last case begins with the UTF-8 byte order mark; its three steps are still read.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TutorialScriptTest,
    testing::Values(ScriptCase{"Broken", "<tutorial><step id=\"1\"", 0, 1}, ScriptCase{"Missing", "", 0},
                    ScriptCase{"NoRoot", "<steps/>", 0, 1}, ScriptCase{"Garbage", "\x01\x9f\xff<", 0, 1},
                    ScriptCase{"ByteOrderMark", "\xEF\xBB\xBF" + ScriptXml(ThreeSteps()), 3}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// Every number of the script read strictly: one misread would pause, block or
// give what the script never meant, so the script is damaged and left out.
struct NumberCase
{
    const char* name;
    // Only the first occurrence is replaced: what lies up to and including the first quote is
    // kept, then the test's text and a closing quote. value="5" with "+7" becomes value="+7".
    const char* written; // in the script, replaced by `text`
    std::string text;
    // The gift of gold the second step then gives; refused: the tutorial is left out.
    std::optional<int> gift = std::nullopt;
};

class TutorialNumberTest : public TutorialTest, public testing::WithParamInterface<NumberCase>
{
};

TEST_P(TutorialNumberTest, ANumberThatIsNotAWholeNumberInRangeLeavesTheTutorialOut)
{
    const NumberCase& c = GetParam();
    std::vector<StepSpec> steps = ThreeSteps();
    // Step 2 activates on done_a and gives 5 gold, so a script that is accepted without change
    // would add 5.
    steps[1].commands = "<cmds><cmd param=\"addMoney\" value=\"5\"/></cmds>";
    std::string xml = ScriptXml(steps);
    const size_t at = xml.find(c.written);
    ASSERT_NE(at, std::string::npos);
    const std::string written = c.written;
    // id="2" first occurs on step 2 and level="2" only in step 3's condition, so each case changes
    // exactly one number.
    xml.replace(at, written.size(), written.substr(0, written.find('"') + 1) + c.text + "\"");
    data->Write("nq/tutorial.xml", xml);
    hvtest::LogLines().clear();
    NQTutorial* tutorial = NQTutorial::Instance();
    // The gold is set after the tutorial is made, so the gift is counted from 100. "+7" gives 107,
    // and "1000000" gives 1100000.
    Map()->mEconomy->mGold = 100;
    tutorial->OnEvent(L"go_a");
    tutorial->OnEvent(L"done_a");
    if (c.gift)
    {
        EXPECT_EQ(tutorial->mSteps.size(), 3u);
        EXPECT_EQ(Map()->mEconomy->mGold, 100 + *c.gift);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/tutorial.xml is damaged"), 0);
        return;
    }
    // A refused number drops every step, not only the step that holds it, so no gold is given and
    // nothing is shown.
    EXPECT_TRUE(tutorial->mSteps.empty());
    EXPECT_EQ(Map()->mEconomy->mGold, 100);
    EXPECT_EQ(tutorial->mShownStep, nullptr);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/tutorial.xml is damaged"), 1);
    // The refusal writes one damaged line and one line saying the tutorial is left out.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"the tutorial is left out"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TutorialNumberTest,
    testing::Values(NumberCase{"GiftSigned", "value=\"5\"", "+7", 7},
                    NumberCase{"GiftAtTheLimit", "value=\"5\"", "1000000", 1000000},
                    NumberCase{"GiftNaN", "value=\"5\"", "nan"}, NumberCase{"GiftInfinite", "value=\"5\"", "inf"},
                    NumberCase{"GiftTrailingText", "value=\"5\"", "12abc"},
                    NumberCase{"GiftPastTheInt", "value=\"5\"", "2147483648"},
                    NumberCase{"GiftPastTheRange", "value=\"5\"", "1000001"},
                    NumberCase{"GiftHexadecimal", "value=\"5\"", "0x10"},
                    NumberCase{"IdNaN", "id=\"2\"", "nan"}, NumberCase{"LevelFraction", "level=\"2\"", "2.5"}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, ReloadStateTakesTheOtherPlayersFlagAndStates)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    tutorial->OnEvent(L"go_a");
    ASSERT_EQ(tutorial->mSteps[0]->mState, NQTutorialStep::kActive);

    // Selecting another profile and clearing its flag, then calling ReloadState, gives that
    // profile's values. The Other profile has no saved step 1, so step 1 is idle.
    Progress()->SelectProfile(L"Other");
    Progress()->SetTutorialEnabled(false);
    tutorial->ReloadState();
    EXPECT_EQ(tutorial->mEnabled, 0);
    EXPECT_EQ(tutorial->mSteps[0]->mState, NQTutorialStep::kIdle);

    // Here no ReloadState is called; selecting Tester again restores its flag and its active step
    // 1.
    Progress()->SelectProfile(L"Tester");
    EXPECT_EQ(tutorial->mEnabled, 1) << "the profile switch reloads the tutorial";
    EXPECT_EQ(tutorial->mSteps[0]->mState, NQTutorialStep::kActive);
}

TEST_F(TutorialTest, NoHintOutlivesItsLevel)
{
    // Every way out of a level: the hints would lie over the result, the shop and the menus.
    struct Case
    {
        const char* name;
        // Leaves the level by one route, each of which must also take the hints away.
        std::function<void(NQMap&)> leave;
    };
    const Case cases[] = {
        {"lost", [](NQMap& map) { map.Lose(); }},
        {"won", [](NQMap& map) { map.Win(); }},
        {"to the main menu", [](NQMap& map) { map.OnResultCommand(L"mmenu"); }},
        {"to the level select", [](NQMap& map) { map.OnResultCommand(L"levels"); }},
    };
    NQTutorial* tutorial = Start(ThreeSteps());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Step 1 is put back to idle and the screen to playing, so go_a shows a again after the
        // previous case left the level.
        Progress()->SetTutorialStepState(1, NQTutorialStep::kIdle);
        Map()->mScreenState = screen::kPlaying;
        tutorial->OnEvent(L"go_a");
        ASSERT_FALSE(tutorial->mHintImages.empty());
        // The skip button is on the root before leaving, so its removal below is caused by
        // leaving.
        ASSERT_NE(tutorial->mSkipButton->GetParent(), nullptr);

        // After each way out, the hints, the picture root and the skip button are gone, and the
        // tutorial counts as not visible.
        c.leave(*Map());
        EXPECT_TRUE(tutorial->mHintImages.empty());
        EXPECT_TRUE(tutorial->mHintTexts.empty());
        EXPECT_EQ(tutorial->mPictureRoot->GetParent(), nullptr);
        EXPECT_EQ(tutorial->mSkipButton->GetParent(), nullptr);
        EXPECT_EQ(tutorial->mVisible, 0);
    }
}

TEST_F(TutorialTest, TheLevelsTeardownReleasesEveryPictureTheTutorialHolds)
{
    NQTutorial* tutorial = Start(ThreeSteps());
    tutorial->OnEvent(L"go_a");
    // ReleaseGraphics drops the skip button, the hint picture set and the images, while the steps
    // and their states remain.
    tutorial->ReleaseGraphics();
    EXPECT_EQ(tutorial->mSkipButton, nullptr);
    EXPECT_EQ(tutorial->mHintPictures, nullptr);
    EXPECT_TRUE(tutorial->mHintImages.empty());
    // Still usable: events change states but show nothing.
    tutorial->OnEvent(L"done_a");
    // done_a still completes a and activates b in the profile, with nothing to show.
    EXPECT_EQ(SavedStates()[2], NQTutorialStep::kActive);
    // The mouse and update calls run with the button released, at a point inside its old
    // rectangle.
    tutorial->OnMouseMove(kSkipX + 5, kSkipY + 5);
    tutorial->OnMouseUp(kSkipX + 5, kSkipY + 5);
    tutorial->Update(0.1f);
}
} // namespace
} // namespace gametest

namespace gametest
{
namespace
{
// The modal family's layout: refuse on the left, accept on the right.
std::vector<FixtureLayer> ModalLayers()
{
    // Both buttons are 100 by 40 at y 450. A click at 350,470 falls inside cancel, which spans x
    // 300 to 400, and one at 650,470 falls inside ok, which spans 600 to 700.
    return {
        {"bg", 200, 250, 600, 300, 0xFF202020u, 0},
        {"input", 300, 330, 400, 40, 0xFF404040u, 1},
        {"text/caption", 300, 260, 400, 40, 0, 2, false},
        {"text/message", 300, 300, 400, 40, 0, 3, false},
        {"button/b1_cancel/pos", 300, 450, 100, 40, 0, 4, false},
        {"button/b1_cancel/label", 300, 450, 100, 40, 0, 5, false},
        {"button/b1_ok/pos", 600, 450, 100, 40, 0, 6, false},
        {"button/b1_ok/label", 600, 450, 100, 40, 0, 7, false},
        {"button/b1_normal", 0, 0, 100, 40, 0xFF00FF00u, 8},
        {"button/b1_over", 0, 0, 100, 40, 0xFFFF0000u, 9},
    };
}

// The button number passed to the board's press and release.
constexpr int kLeftButton = 1;

class TutorialSkipTest : public TutorialTest
{
protected:
    void SetUp() override
    {
        TutorialTest::SetUp();
        // The question reads its layout from nq/data/mm, so it is written before any test opens
        // the question.
        WriteLayout("nq/data/mm", ModalLayers());
        // A wave that never ends keeps the level running: a level without
        // waves is won at its first update, and its hints go with it.
        auto* wave = new NQWaveProto;
        // The wave has one entry and stays in the active list, so it never ends.
        wave->mEntries.push_back(new NQWaveEntry(wave));
        Map()->mWaveManager->mWaves.push_back(wave);
        Map()->mWaveManager->mActiveWaves.push_back(wave);
        tutorial = Start(ThreeSteps());
        // The screen is set to playing before go_a, so a's hints come up. SetUp asserts they are
        // visible before each test.
        Map()->mScreenState = screen::kPlaying;
        tutorial->OnEvent(L"go_a");
        ASSERT_EQ(tutorial->mVisible, 1);
    }

    // A press and a release at one point, as the root board gets them.
    void ClickAt(int x, int y)
    {
        // The move comes first, so hover is set before the press, as with a real pointer.
        const math::Vector3 point(float(x), float(y), 0.0f);
        Board()->OnWidgetMouseMove(point);
        Board()->OnWidgetMouseDown(point, kLeftButton);
        Board()->OnWidgetMouseUp(point, kLeftButton);
        // One frame after the release lets an answered question close, which happens at the next
        // update.
        Board()->Update(0.016f);
    }
    void ClickSkip() { ClickAt(kSkipX + kSkipW / 2, kSkipY + kSkipH / 2); }

    // The question is whatever lies in the confirm slot of the board.
    HUDWindow* Question() const { return Board()->GetOverlay(GameWindow::kConfirmSlot); }

    NQTutorial* tutorial = nullptr;
};

TEST_F(TutorialSkipTest, TheSkipButtonOpensTheQuestionOnlyStrictlyInside)
{
    // x = 900 is the left edge of the skip rectangle. A press there opens nothing, so the hit test
    // excludes the edge.
    ClickAt(kSkipX, kSkipY + kSkipH / 2);
    EXPECT_EQ(Question(), nullptr) << "the edge is outside";
    EXPECT_EQ(tutorial->mVisible, 1);
    // The screen state is kept to show that opening the question leaves it alone.
    const NQScreenState state = Map()->mScreenState;
    ClickSkip();
    EXPECT_EQ(tutorial->mVisible, 0);
    EXPECT_EQ(tutorial->mSkipQuestion, 1);
    EXPECT_NE(dynamic_cast<HUDConfirmTutorialCancelDialog*>(Question()), nullptr);
    EXPECT_EQ(Map()->mScreenState, state);
    // The hints stay on screen while the question is open.
    EXPECT_EQ(tutorial->mHintImages.size(), 1u);
}

TEST_F(TutorialSkipTest, AcceptingSwitchesTheTutorialOffForGood)
{
    ClickSkip();
    ASSERT_NE(Question(), nullptr);
    // Sounds are cleared so that Heard counts only the answer's click.
    ClearSounds();
    // 650,470 lies inside the ok button.
    ClickAt(650, 470);
    EXPECT_EQ(Heard(L"simple"), 0) << "the overlay answers without a click";
    EXPECT_EQ(tutorial->mEnabled, 0);
    EXPECT_EQ(tutorial->mSkipQuestion, 0);
    EXPECT_TRUE(tutorial->mHintImages.empty());
    EXPECT_EQ(tutorial->mPictureRoot->GetParent(), nullptr);
    // The refusal is saved to the profile as avail="false".
    EXPECT_NE(profiles->FileText().find("avail=\"false\""), std::string::npos);
    EXPECT_EQ(Question(), nullptr) << "closed at the next update";
    // Disabled for good: done_a no longer completes step 1, which stays active in the profile.
    tutorial->OnEvent(L"done_a");
    EXPECT_EQ(SavedStates()[1], NQTutorialStep::kActive);
}

// What opens over the battle (the gems question, a notice, the pause menu,
// the level's title) lies above the lesson's hints; a screen in place of the battle (the
// Armoury) lies under them, so a hint about it still points at it.
TEST_F(TutorialSkipTest, TheWindowsOverTheBattleLieAboveTheHintsAndTheScreensUnder)
{
    // A full-screen in-game layout for the pause menu and a shop header for the Armoury. These are
    // the window textures looked for below.
    WriteLayout("nq/data/ingame", {{"bg", 0, 0, 1024, 768, 0xFF101010u, 0}});
    WriteLayout("nq/shop", {{"back_header", 0, 0, 1024, 170, 0xFF303030u, 0}});
    HUD* hud = HUD::Of(Map());
    ASSERT_NE(hud, nullptr);
    // Set for the cases and cleared again after the loop.
    Map()->mResourcesLoaded = true;
    struct Case
    {
        const char* window;
        std::function<void()> open;
        bool overHints;
    };
    // overHints tells whether the window must be drawn after the hint picture, on top of it, or
    // before it, under it.
    const Case cases[] = {
        {"gems question", [&] { EXPECT_TRUE(Map()->OfferGemsForGold(100.0f)); }, true},
        {"save notice", [&] { hud->ShowModalMessage(L"", L"Not saved", screen::kPlaying); }, true},
        // A lesson step that starts while the menu is open shows its hints.
        {"pause menu", [&] { Map()->OpenIngameMenu(); tutorial->OnEvent(L"done_a"); }, true},
        {"level title", [&] {
             auto* title = new HUDLevelName;
             title->mTimer = 0.25f; // half faded in
             Board()->SetBannerOverlay(title);
         }, true},
        {"Armoury", [&] { hud->ShowShop(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        // Each case starts with no windows, the battle playing, 10 gems and a shown again.
        hud->CloseAllWindows();
        Map()->mScreenState = screen::kPlaying;
        Map()->mEconomy->mGems = 10;
        tutorial->OnEvent(L"go_a");
        c.open();
        // A zero-time update lets the new window take its place without moving any timer.
        hud->Update(0.0f);
        ASSERT_FALSE(tutorial->mHintImages.empty());
        ASSERT_TRUE(tutorial->mPictureRoot->mVisible);
        // The texture of the first hint picture. The banner is drawn with the large font page, and
        // any other window with its pictures' textures.
        const render::Texture* hint = TextureOf(tutorial->mHintImages[0]->GetImage());
        std::set<const render::Texture*> window;
        if (Board()->GetOverlay(GameWindow::kBannerSlot))
            window.insert(FontPage(GameWindow::kFontLarge));
        else if (const HUDWindow* top = hud->GetTopWindow())
            for (const NQFrameEntry* image : top->mImages)
                if (image->mPicture)
                    window.insert(TextureOf(image->mPicture));
        ASSERT_FALSE(window.empty());

        // The whole board as a frame draws it: its level, its layers, its overlays.
        const std::vector<RecordedQuad> quads =
            Record([&](render::Graphics* g) { Board()->GetRootLayer()->Render(g); });
        // The loops keep the last index at which each texture is drawn. A later index means it is
        // drawn over the earlier one.
        int hintAt = -1;
        int windowAt = -1;
        for (size_t i = 0; i < quads.size(); ++i)
        {
            if (quads[i].texture == hint)
                hintAt = int(i);
            if (window.count(quads[i].texture))
                windowAt = int(i);
        }
        ASSERT_GE(hintAt, 0);
        ASSERT_GE(windowAt, 0);
        if (c.overHints)
            EXPECT_GT(windowAt, hintAt);
        else
            EXPECT_LT(windowAt, hintAt);
        // The banner is removed, so the next case's window is not mistaken for it.
        Board()->SetBannerOverlay(nullptr);
    }
    hud->CloseAllWindows();
    Map()->mResourcesLoaded = false;
}

// The window loses the focus while the question waits: the pause menu opens
// under it. Answered there, the question leaves the battle to the menu, and
// after Resume the lesson's Skip button answers again.
TEST_F(TutorialSkipTest, AQuestionAnsweredOverThePauseMenuLeavesTheBattleToTheMenu)
{
    // The resume layers start at 100,100 and are 200 by 40, so 200,120 is their centre.
    constexpr int kResumeX = 200;
    constexpr int kResumeY = 120;
    WriteLayout("nq/data/ingame", {{"bg", 0, 0, 400, 400, 0xFF101010u, 0},
                                   {"button/b1_resume/pos", kResumeX - 100, kResumeY - 20, 200, 40, 0, 1, false},
                                   {"button/b1_resume/label", kResumeX - 100, kResumeY - 20, 200, 40, 0, 2, false},
                                   {"button/b1_normal", 0, 0, 200, 40, 0xFF00FF00u, 3},
                                   {"button/b1_over", 0, 0, 200, 40, 0xFFFF0000u, 4},
                                   {"text/caption", 50, 10, 300, 50, 0, 5, false}});
    // Kept first, then skipped: each time the player had pressed Play.
    for (const bool skip : {false, true})
    {
        SCOPED_TRACE(skip ? "skipped" : "kept");
        // The question pauses the battle, so the speed is set to 1 before each round to see it
        // fall to 0.
        Map()->mSpeed = 1.0f;
        ClickSkip();
        ASSERT_NE(Question(), nullptr);
        ASSERT_EQ(Map()->mSpeed, 0.0f);
        Map()->PauseIfPlaying(); // what the focus loss does
        ASSERT_EQ(Map()->mScreenState, screen::kIngameMenu);
        // 350 answers with cancel and keeps the lesson; 650 answers with ok and skips it.
        ClickAt(skip ? 650 : 350, 470);
        EXPECT_EQ(Map()->mSpeed, 0.0f) << "the menu holds the battle";
        ClickAt(kResumeX, kResumeY);
        ASSERT_EQ(Map()->mScreenState, screen::kPlaying);
        EXPECT_EQ(Map()->mSpeed, 0.0f) << "resumed as the menu leaves it";
        // After a skip the tutorial is off, so the loop ends before the button checks.
        if (skip)
            break;
        EXPECT_TRUE(tutorial->mSkipButton->mVisible);
        EXPECT_TRUE(tutorial->SkipButtonAt(kSkipX + kSkipW / 2, kSkipY + kSkipH / 2)) << "the button answers";
    }
    EXPECT_EQ(tutorial->mEnabled, 0);
}

// The pause menu open and closed by Resume: the Skip button answers again
// exactly when a hint shows, whatever the lesson did meanwhile.
TEST_F(TutorialSkipTest, AfterThePauseMenuTheSkipButtonAnswersOnlyWhileAHintShows)
{
    struct Case
    {
        const char* meanwhile;
        std::vector<const wchar_t*> events;
        bool answers;
    };
    const Case cases[] = {
        {"nothing", {}, true},
        {"the next step showed", {L"done_a"}, true},
        {"the lesson ended", {L"done_a", L"done_b"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.meanwhile);
        // Steps 1 and 2 go back to idle, so go_a shows a again in each case.
        Progress()->SetTutorialStepState(1, NQTutorialStep::kIdle);
        Progress()->SetTutorialStepState(2, NQTutorialStep::kIdle);
        tutorial->OnEvent(L"go_a");
        ASSERT_NE(tutorial->mShownStep, nullptr);
        // Hide and Show stand for the pause menu opening and closing with Resume.
        tutorial->Hide();
        for (const wchar_t* event : c.events)
            tutorial->OnEvent(event);
        tutorial->Show();
        // After done_a and done_b no hint is up, so the button inside its rectangle does not
        // answer.
        EXPECT_EQ(tutorial->SkipButtonAt(kSkipX + kSkipW / 2, kSkipY + kSkipH / 2), c.answers);
    }
}

// The skip button that a tap brought onto the screen (the hints back after
// the pause menu, the next step's hints) takes nothing from the second tap of
// that double tap: the player has not seen it. A tap after the double-click
// time asks.
TEST_F(TutorialSkipTest, TheSecondTapOfADoubleTapDoesNotAskToSkipWhatTheFirstBroughtOn)
{
    // The settle time is set for the test's scope, and the clock is advanced only through Pass.
    const PressSettleTime settle(500);
    HeldCounter clock;
    const int x = kSkipX + kSkipW / 2;
    const int y = kSkipY + kSkipH / 2;
    // Told to the press settle as the application tells it, then routed as the root board gets it.
    const auto tap = [&] {
        // The press is first told to the press settle, then routed as a click.
        presssettle::Presses::Instance()->OnPress(float(x), float(y));
        ClickAt(x, y);
    };
    struct Case
    {
        const char* name;
        std::function<void()> bringOn;
    };
    const Case cases[] = {
        {"back after the pause menu", [&] { tutorial->Show(); }},
        {"the next step's hints", [&] { tutorial->OnEvent(L"done_a"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Progress()->SetTutorialStepState(1, NQTutorialStep::kIdle);
        Progress()->SetTutorialStepState(2, NQTutorialStep::kIdle);
        tutorial->OnEvent(L"go_a");
        tutorial->Hide();
        // A 1.0 gap keeps the first tap from pairing with any press of the previous case.
        clock.Pass(1.0);
        tap();
        // The button comes back right after the first tap, so the second tap is the first press it
        // could take.
        c.bringOn();
        ASSERT_TRUE(tutorial->SkipButtonAt(x, y));
        // A second tap 0.2 after the first opens no question.
        clock.Pass(0.2);
        tap();
        EXPECT_EQ(Question(), nullptr);
        EXPECT_EQ(tutorial->mSkipQuestion, 0);
        // A third tap 0.6 after the second opens the question.
        clock.Pass(0.6);
        tap();
        EXPECT_NE(Question(), nullptr);
        // The question is refused and the slot is emptied, so the next case starts with no
        // question.
        tutorial->AnswerSkip(false);
        Board()->SetConfirmOverlay(nullptr);
    }
}

TEST_F(TutorialSkipTest, RefusingGivesTheButtonBackWithTheHintsStillShown)
{
    ClickSkip();
    // 350,470 is inside cancel: the lesson, its hint and its button stay.
    ClickAt(350, 470);
    EXPECT_EQ(tutorial->mVisible, 1);
    EXPECT_EQ(tutorial->mSkipQuestion, 0);
    EXPECT_EQ(tutorial->mEnabled, 1);
    EXPECT_EQ(tutorial->mHintImages.size(), 1u);
    EXPECT_EQ(Question(), nullptr);
    ClickSkip();
    EXPECT_NE(Question(), nullptr) << "the button reacts again";
}
} // namespace
} // namespace gametest
