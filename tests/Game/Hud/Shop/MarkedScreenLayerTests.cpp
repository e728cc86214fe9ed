// A screen that loads its layers as a list, opened through its own loading
// with one layer of its list marked a marker: a picture the screen draws is
// damage, told as a missing picture is (the list named, the game stopped); a
// place (a text's, a spell's socket, a button's bare hit area) tells nothing.
#include "ShopFixture.h"

#include "Core/Base/TextEncoding.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDBuyGemScreen.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace gametest
{
namespace
{
// "nq/data/message": its back, the ok button, the icon of id 7 and its texts.
std::vector<FixtureLayer> MessageLayers()
{
    return {
        {"back", 200, 150, 600, 400, 0xFF203040u},
        {"button/ok", 400, 480, 200, 50, 0xFF808080u},
        {"icons/id7", 480, 250, 64, 64, 0xFF00FF00u},
        {"text/caption", 250, 180, 500, 40, 0, -1, false},
        {"text/button", 400, 480, 200, 50, 0, -1, false},
    };
}

struct MarkedLayerCase
{
    const char* label;
    const char* layout;
    std::vector<FixtureLayer> (*layers)();
    const char* marked; // its picture removed, the layer marked
    std::function<void()> open;
    bool damaged;
};

std::vector<FixtureLayer> Panel() { return PanelLayers(); }

const MarkedLayerCase kCases[] = {
    {"panel_top", "nq/ui", Panel, "panel0", [] { HUD panel; }, true},
    {"panel_spells", "nq/ui", Panel, "panel1", [] { HUD panel; }, true},
    {"panel_counter_place", "nq/ui", Panel, "text/coins", [] { HUD panel; }, false},
    {"panel_spell_socket", "nq/ui", Panel, "spell/s2", [] { HUD panel; }, false},
    {"panel_bare_button", "nq/ui", Panel, "button/pause_btn", [] { HUD panel; }, false},
    {"result_star", "nq/ui_levelresult", LevelResultLayers, "star1", [] { HUDLevelResultWindow window; }, true},
    {"result_back", "nq/ui_levelresult", LevelResultLayers, "back_win", [] { HUDLevelResultWindow window; }, true},
    {"result_text_place", "nq/ui_levelresult", LevelResultLayers, "text/gems", [] { HUDLevelResultWindow window; },
     false},
    {"shop_header", "nq/shop", ShopLayers, "back_header", [] { HUDShopWindow shop(false); }, true},
    {"gem_shop_back", "nq/gem_shop", GemShopLayers, "background", [] { HUDBuyGemScreen screen; }, true},
    {"unlock_back", "nq/data/message", MessageLayers, "back", [] { HUDUnlockMessage message({7}); }, true},
    {"unlock_icon", "nq/data/message", MessageLayers, "icons/id7", [] { HUDUnlockMessage message({7}); }, true},
    {"unlock_text_place", "nq/data/message", MessageLayers, "text/caption", [] { HUDUnlockMessage message({7}); },
     false},
    {"nothing_marked", "nq/ui_levelresult", LevelResultLayers, "", [] { HUDLevelResultWindow window; }, false},
};

class MarkedScreenLayerTest : public ShopTest, public testing::WithParamInterface<MarkedLayerCase>
{
};

TEST_P(MarkedScreenLayerTest, APictureTheScreenDrawsMarkedAMarkerIsToldNamingItsList)
{
    const MarkedLayerCase& c = GetParam();
    std::vector<FixtureLayer> layers = c.layers();
    const std::string marked = c.marked;
    if (!marked.empty())
    {
        const auto found = std::find_if(layers.begin(), layers.end(),
                                        [&marked](const FixtureLayer& layer) { return layer.name == marked; });
        ASSERT_NE(found, layers.end());
        found->picture = false;
    }
    WriteLayout(c.layout, layers);
    hvtest::CaptureLog();
    c.open();

    const std::wstring list = base::Utf8ToWide(std::string(c.layout) + "/layers.xml");
    EXPECT_EQ(GetGame()->mStopRequested, c.damaged);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The game's data are damaged or incomplete: " + list + L"."),
              c.damaged ? 1 : 0);
    // Logged by each loading that draws it (the shop's header is named by its
    // code too); told once.
    EXPECT_EQ(hvtest::CountLogLinesWith(list + L" is damaged: layer " + base::Utf8ToWide(marked) + L" is a marker") > 0,
              c.damaged);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkedScreenLayerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkedLayerCase>& info) { return info.param.label; });
} // namespace
} // namespace gametest
