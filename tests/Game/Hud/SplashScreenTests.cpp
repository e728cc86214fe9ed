// The splash screens: the logo list, the logo phases, presses, drawing on a
// wide logical screen and the hand-over to the intro video.
#include "CallLog.h"
#include "FrontEndFixture.h"
#include "support/LogCapture.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Hud/NQVideoIntro.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

namespace gametest
{
namespace
{
using Names = std::vector<std::string>;

TEST(SplashListTest, LinesFieldsAndItemsGiveThePictureNames)
{
    struct Case
    {
        const char* name;
        std::string text;
        Names names;
    };
    // Lines split on '\n' with '\r' dropped. The text after the first ';' splits on ',' with all
    // blanks removed, and a second ';' ends it. A line without ';' gives one empty name.
    const Case cases[] = {
        {"windows and unix line ends", "1;studio,engine\r\n2;a,b\n", {"studio", "engine", "a", "b"}},
        {"blanks inside names", "1; stu dio , en gine \n", {"studio", "engine"}},
        {"a line without ';'", "studio\n", {""}},
        {"empty fields kept", "1;a,,b\n", {"a", "", "b"}},
        {"third field ignored", "1;a;b\n", {"a"}},
        {"empty lines skipped", "\n\n1;a\n\n", {"a"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NQSplashScreens::ParseLogoList(c.text), c.names) << c.name;
}

// A damaged list of 100,000 names would show a logo per tap for good: the
// first kMaxLogos are kept, on one line or many, and the cut is logged once.
TEST(SplashListTest, AVeryLongListIsCutAtTheCap)
{
    constexpr int kListed = 100'000;
    std::string oneLine = "1;";
    // One index and name per line, the same 100,000 names as oneLine.
    std::string manyLines;
    for (int i = 0; i < kListed; ++i)
    {
        oneLine += "logo" + std::to_string(i) + ",";
        manyLines += std::to_string(i) + ";logo" + std::to_string(i) + "\n";
    }
    Names first;
    std::string exactlyTheCap = "1;";
    // first holds the names expected to survive. exactlyTheCap lists exactly kMaxLogos names, with
    // no trailing comma.
    for (size_t i = 0; i < NQSplashScreens::kMaxLogos; ++i)
    {
        first.push_back("logo" + std::to_string(i));
        exactlyTheCap += (i ? "," : "") + first.back();
    }
    hvtest::CaptureLog();
    for (const std::string& text : {oneLine, manyLines})
    {
        // The log is cleared for each layout, so each parse must log the cut exactly once.
        hvtest::LogLines().clear();
        EXPECT_EQ(NQSplashScreens::ParseLogoList(text), first);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"logo/logo.ini lists more than"), 1);
    }
    // Exactly the cap is no damage.
    hvtest::LogLines().clear();
    EXPECT_EQ(NQSplashScreens::ParseLogoList(exactlyTheCap), first);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"lists more than"), 0);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"logo/logo.ini is damaged"), 0);

    // A line that is not "index;names" (garbage in the list) is damage,
    // named once per line.
    hvtest::LogLines().clear();
    // "studio" and the raw-byte line both lack ';'. Each gives an empty name and one damage line,
    // while "1;a" gives "a".
    EXPECT_EQ(NQSplashScreens::ParseLogoList("studio\n1;a\n\x8f\x01\n"), (Names{"", "a", ""}));
    EXPECT_EQ(hvtest::CountLogLinesWith(L"logo/logo.ini is damaged: a line without ';'"), 2);
}

class SplashTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        data->Write("logo/studio.png", SolidPng(100, 50, 0xFFFF0000u));
        data->Write("logo/engine.png", SolidPng(60, 40, 0xFF00FF00u));
        data->Write("logo/third.png", SolidPng(20, 20, 0xFF0000FFu));
        // A 1366-wide logical screen, 171 units left of the play area.
        GetGame()->mViewportX = -171.0f;
        GetGame()->mViewportY = 0.0f;
        GetGame()->mViewportWidth = 1366.0f;
        GetGame()->mViewportHeight = 768.0f;
    }

    // Returns how many non-quad draws, such as fade covers, the call made. The recorded quads are
    // copied out only when asked for.
    int OtherDraws(const std::function<void(render::Graphics*)>& draw, std::vector<RecordedQuad>* quads = nullptr)
    {
        const int before = Quads()->mOtherDraws;
        std::vector<RecordedQuad> recorded = Record(draw);
        if (quads)
            *quads = recorded;
        return Quads()->mOtherDraws - before;
    }
};

TEST_F(SplashTest, ALogoFadesInHoldsAndFadesOutWithStrictThresholds)
{
    NQSplashScreens::Logo logo;
    struct Step
    {
        float dt;
        int phase;
        float timer;
    };
    // A timer reaching exactly 0.5 stays in fade-in. Going past a threshold moves to the next
    // phase with the timer at 0, so the 0.01 overshoot is not carried over.
    const Step steps[] = {{0.5f, 0, 0.5f}, {0.01f, 1, 0.0f}, {1.5f, 1, 1.5f}, {0.2f, 2, 0.0f},
                          {0.7f, 3, 0.0f}, {0.1f, 3, 0.1f}};
    for (const Step& s : steps)
    {
        logo.Update(s.dt);
        EXPECT_EQ(logo.phase, s.phase) << s.dt;
        EXPECT_FLOAT_EQ(logo.timer, s.timer) << s.dt;
    }
}

TEST_F(SplashTest, ThreeLogosCloseIntoTheIntroVideoOnce)
{
    data->Write("logo/logo.ini", "1;studio,engine\n2;third\n");
    HUD* hud = HUD::Of(Map());
    hud->ShowSplashScreens();
    EXPECT_EQ(Map()->mScreenState, screen::kSplashScreens);
    // A zero-length update puts the shown window on the stack without moving any logo on.
    hud->Update(0.0f);
    ASSERT_EQ(hud->mWindows.size(), 1u);
    auto* splash = dynamic_cast<NQSplashScreens*>(hud->mWindows[0]);
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->mLogos.size(), 3u);

    constexpr float kFrame = 0.1f;
    float elapsed = 0.0f;
    int frames = 0;
    // The 200-frame bound keeps a splash that never closes from looping forever.
    while (hud->mWindows.size() == 1 && hud->mWindows[0] == splash && frames < 200)
    {
        hud->Update(kFrame);
        elapsed += kFrame;
        ++frames;
    }
    EXPECT_GT(elapsed, 7.5f);
    // Overshoot is dropped at each phase end, so each of the 9 phase ends (3 logos × 3 phases) may
    // cost up to one extra 0.1 s frame past 7.5 s.
    EXPECT_LE(elapsed, 7.5f + 9 * kFrame + 1e-3f);
    // Closed in the update that ended the last logo, the video on the stack at once.
    ASSERT_EQ(hud->mWindows.size(), 1u);
    EXPECT_NE(dynamic_cast<NQVideoIntro*>(hud->mWindows[0]), nullptr);
    EXPECT_EQ(Map()->mScreenState, screen::kIntroVideo);
    EXPECT_TRUE(hud->mPendingWindows.empty());
}

TEST_F(SplashTest, APressStartsTheNextLogoAtOnceAndTheLastAnswersDone)
{
    data->Write("logo/logo.ini", "1;studio,engine,third\n");
    NQSplashScreens splash;
    // 1.1 s in all takes the first logo past its fade-in into hold.
    splash.Update(0.6f);
    splash.Update(0.5f);
    ASSERT_EQ(splash.mLogos[0]->phase, NQSplashScreens::Logo::kHold);
    EXPECT_EQ(splash.Click(0, 0), L"");
    EXPECT_EQ(splash.mCurrent, 1);
    EXPECT_EQ(splash.mLogos[1]->phase, NQSplashScreens::Logo::kFadeIn);
    EXPECT_EQ(splash.mLogos[1]->timer, 0.0f);
    EXPECT_EQ(splash.mLogos[0]->phase, NQSplashScreens::Logo::kHold) << "the first is not faded out";
    EXPECT_EQ(splash.Click(0, 0), L"");
    // The press on the last logo answers "done".
    EXPECT_EQ(splash.Click(0, 0), L"done");
    // Past the last logo: nothing drawn, and the window still closes.
    EXPECT_EQ(splash.Click(0, 0), L"");
    EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }), 0);
    EXPECT_TRUE(Record([&](render::Graphics* g) { splash.Draw(g); }).empty());
    splash.Update(0.1f);
    EXPECT_EQ(splash.mAlive, 0);
}

TEST_F(SplashTest, NoLogosClosesAtTheFirstUpdateAndDrawsNothing)
{
    // "" writes an empty list, and nullptr writes none, so both a blank and a missing file are
    // covered.
    for (const char* text : {static_cast<const char*>(""), static_cast<const char*>(nullptr)})
    {
        if (text)
            data->Write("logo/logo.ini", text);
        NQSplashScreens splash;
        EXPECT_TRUE(splash.mLogos.empty());
        std::vector<RecordedQuad> quads;
        EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }, &quads), 0);
        EXPECT_TRUE(quads.empty());
        splash.Update(0.016f);
        EXPECT_EQ(splash.mAlive, 0);
        // Nothing more once closed.
        splash.Update(0.016f);
        // mCurrent stays 0 after the window has closed.
        EXPECT_EQ(splash.mCurrent, 0);
    }
}

TEST_F(SplashTest, TheLogoIsCentredOnTheLogicalScreenUnderItsFades)
{
    data->Write("logo/logo.ini", "1;studio\n");
    NQSplashScreens splash;
    ASSERT_NE(splash.mLogos[0]->picture, nullptr);
    std::vector<RecordedQuad> quads;
    EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }, &quads), 1) << "the fade-in cover";
    ASSERT_EQ(quads.size(), 1u);
    // The centre is -171 + 1366 / 2 = 512 across and 768 / 2 = 384 down. The width is the
    // picture's own 100, unscaled.
    EXPECT_FLOAT_EQ(quads[0].CentreX(), 512.0f);
    EXPECT_FLOAT_EQ(quads[0].CentreY(), 384.0f);
    EXPECT_FLOAT_EQ(quads[0].Width(), 100.0f);
    EXPECT_EQ(quads[0].texture, TextureOf(splash.mLogos[0]->picture));

    // 0.6 s puts the logo in hold; 1.6 s more, 2.2 s in all, takes it into fade-out.
    splash.Update(0.6f);
    EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }), 0) << "no cover while holding";
    splash.Update(1.6f);
    EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }), 1) << "the fade-out cover";
}

TEST_F(SplashTest, AMissingPictureOrAnEmptyItemDrawsOnlyTheFadesAndTakesItsTime)
{
    data->Write("logo/logo.ini", "1;nothing,\n");
    hvtest::CaptureLog();
    NQSplashScreens splash;
    ASSERT_EQ(splash.mLogos.size(), 2u);
    // Only the named "nothing" is logged; the empty item after ',' still makes a second logo
    // without a picture.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"logo/logo.ini names the logo logo/nothing, which cannot be shown"), 1);
    for (const NQSplashScreens::Logo* logo : splash.mLogos)
        EXPECT_EQ(logo->picture, nullptr);
    std::vector<RecordedQuad> quads;
    // One draw, the fade cover, and no quad.
    EXPECT_EQ(OtherDraws([&](render::Graphics* g) { splash.Draw(g); }, &quads), 1);
    EXPECT_TRUE(quads.empty());
    float elapsed = 0.0f;
    while (splash.mAlive && elapsed < 10.0f)
    {
        splash.Update(0.1f);
        elapsed += 0.1f;
    }
    EXPECT_GT(elapsed, 5.0f);
    // Two logos take 5 s, with up to one extra frame for each of their 6 phase ends.
    EXPECT_LE(elapsed, 5.0f + 6 * 0.1f + 1e-3f);
}
} // namespace
} // namespace gametest
