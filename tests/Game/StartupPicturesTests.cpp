// The start's pictures read ahead, while the window and the renderer are
// made, before the start's budget is counted: within what the start may read.
#include "DataRootFixture.h"

#include "Core/Render/PictureDecodePool.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/StartBudget.h"
#include "Game/StartupPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Logos each within the file cap, together more than the start may read:
// the first are read ahead and the rest left to the load, whose budget then
// stops the start after a few. Small logos are all read ahead.
TEST(StartupPictures, AreReadAheadWithinWhatTheStartMayRead)
{
    constexpr size_t kPadded = size_t(30) << 20;
    const std::vector<std::string> logos = {"a", "b", "c"};
    struct Case
    {
        const char* what;
        size_t bytes; // of each logo; 0 for as made
        size_t queued;
    };
    const Case cases[] = {
        {"small logos", 0, 3},
        // The bytes read ahead stop past what the start may read.
        {"logos padded near the file cap", kPadded, (StartBudget::kMaxBytes + kPadded - 1) / kPadded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::DataRoot data;
        data.Write("logo/logo.ini", "0;a,b,c\n");
        const std::string png = gametest::SolidPng(16, 16, 0xFF204080u);
        for (const std::string& logo : logos)
            data.Write("logo/" + logo + ".png", c.bytes ? gametest::PaddedPng(png, c.bytes) : png);
        const std::unique_ptr<render::PictureDecodePool> pool = startup::DecodeStartupPicturesAhead(startup::StartupDecodeThreads());
        ASSERT_TRUE(pool);
        std::vector<bool> queued;
        for (const std::string& logo : logos)
            queued.push_back(pool->Contains(NQSplashScreens::kFolder + std::wstring(logo.begin(), logo.end())));
        // In the order the start loads them.
        std::vector<bool> expected(logos.size(), false);
        std::fill(expected.begin(), expected.begin() + long(c.queued), true);
        EXPECT_EQ(queued, expected);
    }
}
