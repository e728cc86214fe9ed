// The level-name banner: its phases, its fades and its two lines of text.
#include "FrontEndFixture.h"

#include "Core/Render/Graphics.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDLevelName.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Hud/HUD.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace gametest
{
namespace
{
class LevelNameTest : public FrontEndTest
{
protected:
    LevelNameTest()
    {
        // Adds the strings the banner looks up: the level word and the episode names, with a
        // separate key for hardcore episode 2.
        extraStrings = "level_d;Level\nepisode0;Meadow\nepisode2;Marsh\nepisodeHardcore2;Marsh Unbound\n";
    }

    // The centre of the quads drawn from one font's page.
    bool FontCentre(const std::vector<RecordedQuad>& quads, int font, float& x, float& y)
    {
        // The bounds start beyond any coordinate, so the first matching quad sets them. Corners 0
        // and 3 are taken as left, 1 and 2 as right, 0 and 1 as top, and 2 and 3 as bottom.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        bool any = false;
        for (const RecordedQuad& q : quads)
        {
            if (q.texture != FontPage(font))
                continue;
            any = true;
            left = std::min({left, q.x[0], q.x[3]});
            right = std::max({right, q.x[1], q.x[2]});
            top = std::min({top, q.y[0], q.y[1]});
            bottom = std::max({bottom, q.y[2], q.y[3]});
        }
        x = (left + right) / 2.0f;
        y = (top + bottom) / 2.0f;
        // Returns false when no quad used that page; x and y are then not a real centre.
        return any;
    }
};

TEST_F(LevelNameTest, TheTitleFollowsModeAndEpisodeAndTheLevelLineCountsFromOne)
{
    struct Case
    {
        int mode, episode, level;
        std::wstring title, subtitle;
    };
    // Mode 3 with episode 2 takes the hardcore name, and mode 1 the plain one. The level line
    // shows the index plus one, so level 4 reads Level 5.
    const Case cases[] = {
        {3, 2, 4, L"Marsh Unbound", L"Level 5"},
        {1, 2, 0, L"Marsh", L"Level 1"},
        {1, 0, 0, L"Meadow", L"Level 1"},
    };
    for (const Case& c : cases)
    {
        Map()->mMode = c.mode;
        Map()->mEpisode = c.episode;
        Map()->mLevel = c.level;
        HUDLevelName banner;
        EXPECT_EQ(banner.mTitle, c.title) << c.mode << " " << c.episode;
        EXPECT_EQ(banner.mSubtitle, c.subtitle);
        // A new banner starts fading in with 0.5 s on its timer.
        EXPECT_EQ(banner.mTimer, 0.5f);
        EXPECT_EQ(banner.mPhase, HUDLevelName::kFadeIn);
    }
}

TEST_F(LevelNameTest, ALongFrameStartsTheHoldWhole)
{
    HUDLevelName banner;
    // 0.7 s overruns the 0.5 s fade-in. The remaining 0.2 s is dropped, and the hold starts with
    // its full 2.0 s.
    banner.Update(0.7f);
    EXPECT_EQ(banner.mPhase, HUDLevelName::kHold);
    EXPECT_EQ(banner.mTimer, 2.0f);
    EXPECT_EQ(banner.mAlive, 1);
    EXPECT_EQ(banner.mTime, 0.0f) << "the base update is not called";
}

TEST_F(LevelNameTest, TheBannerClosesAfterThreeSecondsPlusAtMostAFramePerPhase)
{
    HUDLevelName banner;
    // The phases last 0.5 + 2.0 + 0.5 = 3.0 s, and each can overrun by up to a frame, so the close
    // comes after more than 3.0 s and by 3.3 s. The 100-frame cap ends the loop if the banner
    // never closes.
    constexpr float kFrame = 0.1f;
    float elapsed = 0.0f;
    int frames = 0;
    while (banner.mAlive && frames < 100)
    {
        banner.Update(kFrame);
        elapsed += kFrame;
        ++frames;
    }
    EXPECT_EQ(banner.mAlive, 0);
    EXPECT_GT(elapsed, 3.0f);
    EXPECT_LE(elapsed, 3.0f + 3 * kFrame + 1e-4f);
}

TEST_F(LevelNameTest, AlphaFadesInHoldsAndFadesOut)
{
    struct Case
    {
        int phase;
        float timer, alpha;
    };
    // Phase 0 is the fade-in, with alpha 1 − timer/0.5 (0.25 gives 0.5). Phase 1 holds at 1, and
    // phase 2 fades out with alpha timer/0.5.
    const Case cases[] = {{0, 0.25f, 0.5f}, {0, 0.5f, 0.0f}, {0, 0.0f, 1.0f}, {1, 1.3f, 1.0f},
                          {2, 0.25f, 0.5f}, {2, 0.5f, 1.0f}, {2, 0.0f, 0.0f}};
    HUDLevelName banner;
    for (const Case& c : cases)
    {
        banner.mPhase = c.phase;
        banner.mTimer = c.timer;
        EXPECT_FLOAT_EQ(banner.GetAlpha(), c.alpha) << c.phase << " " << c.timer;
    }
    banner.mPhase = HUDLevelName::kFadeIn;
    banner.mTimer = 0.25f;
    // Drawing halfway through the fade-in carries alpha 0.5 into every quad.
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { banner.Draw(g); });
    ASSERT_FALSE(quads.empty());
    for (const RecordedQuad& q : quads)
        EXPECT_NEAR(q.Alpha(), 0.5f, 0.01f);
}

TEST_F(LevelNameTest, TitleAndLevelLineAreCentredAboveAndBelowTheViewCentre)
{
    SetView(100.0f, 40.0f, 800.0f, 600.0f);
    HUDLevelName banner;
    banner.mPhase = HUDLevelName::kHold;
    const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) { banner.Draw(g); });
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(FontCentre(quads, GameWindow::kFontLarge, x, y));
    EXPECT_NEAR(x, 500.0f, 5.0f);
    EXPECT_NEAR(y, 340.0f - 25.0f, 8.0f);
    ASSERT_TRUE(FontCentre(quads, GameWindow::kFontNormal, x, y));
    EXPECT_NEAR(x, 500.0f, 5.0f);
    EXPECT_NEAR(y, 340.0f + 25.0f, 8.0f);

    // A negative timer draws nothing at all.
    banner.mTimer = -0.01f;
    EXPECT_TRUE(Record([&](render::Graphics* g) { banner.Draw(g); }).empty());
}
// The title belongs to the battle: it lies under the windows over the battle
// and is not drawn once the battle is left.
TEST_F(LevelNameTest, TheTitleLiesUnderTheWindowsOverTheBattleAndGoesWithIt)
{
    WriteLayout("nq/data/ingame", {{"bg", 0, 0, 1024, 768, 0xFF101010u, 0},
                                   {"button/b1_resume/pos", 400, 300, 200, 40, 0, 1, false},
                                   {"button/b1_normal", 0, 0, 200, 40, 0xFF00FF00u, 2},
                                   {"button/b1_over", 0, 0, 200, 40, 0xFFFF0000u, 3},
                                   {"text/caption", 50, 10, 300, 50, 0, 4, false}});
    WriteLayout("nq/data/mm", {{"back", 0, 0, 1024, 768, 0xFF202020u, 0},
                               {"button/b1_normal", 0, 0, 100, 40, 0xFF00FF00u, 1},
                               {"button/b1_over", 0, 0, 100, 40, 0xFFFF0000u, 2},
                               {"button/b1_ok/pos", 340, 515, 100, 40, 0, 3, false},
                               {"text/caption", 300, 200, 400, 40, 0, 4, false},
                               {"text/message", 300, 300, 400, 80, 0, 5, false}});
    HUD* hud = HUD::Of(Map());
    ASSERT_NE(hud, nullptr);
    Map()->mResourcesLoaded = true;
    struct Case
    {
        const char* over;
        std::function<void()> open;
        bool titleShown;
    };
    // The pause menu and the save notice open over the battle and leave the title drawn beneath
    // them; switching to the main menu or level select drops it.
    const Case cases[] = {
        {"pause menu", [&] { Map()->OpenIngameMenu(); }, true},
        {"save notice", [&] { hud->ShowModalMessage(L"", L"Not saved", screen::kPlaying); }, true},
        // The screen's own window is left out: it would hide nothing here.
        {"main menu", [&] { Map()->mScreenState = screen::kMainMenu; }, false},
        {"level select", [&] { Map()->mScreenState = screen::kLevelSelect; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.over);
        hud->CloseAllWindows();
        Map()->mScreenState = screen::kPlaying;
        // A fresh banner for each case. Being 0.25 s into the fade-in gives alpha 0.5, the mark
        // used below to tell its quads from other large-font text.
        auto* title = new HUDLevelName;
        title->mTimer = 0.25f; // half faded in
        Board()->SetBannerOverlay(title);
        c.open();
        hud->Update(0.0f);
        // Collects the textures of the top window's pictures, to find where that window starts
        // drawing.
        std::set<const render::Texture*> window;
        if (const HUDWindow* top = hud->GetTopWindow())
            for (const NQFrameEntry* image : top->mImages)
                if (image->mPicture)
                    window.insert(TextureOf(image->mPicture));

        const std::vector<RecordedQuad> quads = Record([&](render::Graphics* g) {
            // PreDraw and PostDraw together give the whole frame's drawing order.
            Board()->PreDraw(g, nullptr);
            Board()->PostDraw(g, nullptr);
        });
        int lastTitle = -1;
        int firstWindow = -1;
        for (size_t i = 0; i < quads.size(); ++i)
        {
            const RecordedQuad& q = quads[i];
            // Large-font quads at alpha 0.5 are taken as the title's.
            if (q.texture == FontPage(GameWindow::kFontLarge) && std::fabs(q.Alpha() - 0.5f) < 0.01f)
                lastTitle = int(i);
            if (firstWindow < 0 && window.count(q.texture))
                firstWindow = int(i);
        }
        EXPECT_EQ(lastTitle >= 0, c.titleShown);
        if (!c.titleShown)
            continue;
        ASSERT_GE(firstWindow, 0);
        // The title's last quad must come before the window's first.
        EXPECT_LT(lastTitle, firstWindow);
    }
    // Leaves no window, no overlay and no loaded flag behind for later tests.
    hud->CloseAllWindows();
    Board()->SetBannerOverlay(nullptr);
    Map()->mResourcesLoaded = false;
}
} // namespace
} // namespace gametest
