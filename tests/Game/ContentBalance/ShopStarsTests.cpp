// Every upgrade line the content ships shows, on its Armoury plate, a star
// per step and as many lit as the player bought, from none to all.
#include "BuiltContentFixture.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/Layer/ImageLayer.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUpgradePlate.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
using ShopStarsTest = contenttest::BuiltContentTest;

// Counts the pips that exist; the test expects one per step of the upgrade, so any null slots past
// the last step are not counted.
int Stars(const HUDUpgradePlate& plate)
{
    return int(std::count_if(std::begin(plate.mPips), std::end(plate.mPips),
                             [](const layer::ImageLayer* pip) { return pip != nullptr; }));
}

// Counts the pips that are shown; a null slot is skipped before its visibility is read.
int LitStars(const HUDUpgradePlate& plate)
{
    return int(std::count_if(std::begin(plate.mPips), std::end(plate.mPips),
                             [](const layer::ImageLayer* pip) { return pip && pip->mVisible; }));
}

TEST_F(ShopStarsTest, EveryLineLightsAStarPerStepBought)
{
    StartBattle();
    // The battle's table is deleted and replaced by one read from "nq/upgrades.xml", so the lines
    // checked are the ones the content ships.
    delete map->mUpgradeTable;
    map->mUpgradeTable = new NQUpgradeTable(L"nq/upgrades.xml");
    const std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::Instance()->OpenImageContainer(HUDShopWindow::kLayout));
    ASSERT_NE(layout, nullptr);
    ASSERT_FALSE(map->mUpgradeTable->mUpgrades.empty());

    std::set<int> tabs;
    for (NQUpgrade* upgrade : map->mUpgradeTable->mUpgrades)
    {
        SCOPED_TRACE(testing::Message() << "upgrade " << upgrade->id);
        tabs.insert(upgrade->section);
        const int steps = int(upgrade->steps.size());
        // An ASSERT inside the loop ends the whole test, not just this upgrade.
        ASSERT_LE(steps, HUDUpgradePlate::kPipSlots) << "more steps than the plate has stars";
        // Level -1 stands for nothing bought, so a new plate shows every star unlit.
        map->mProgress->SetUpgradeLevel(upgrade->id, -1);
        HUDUpgradePlate plate(layout.get(), upgrade);
        EXPECT_EQ(Stars(plate), steps);
        EXPECT_EQ(LitStars(plate), 0);
        // Each step bought, then the plate as a reopened shop builds it.
        for (int level = 0; level < steps; ++level)
        {
            // Level n lights n + 1 stars: with three steps, level 0 lights one star and level 2
            // lights all three.
            map->mProgress->SetUpgradeLevel(upgrade->id, level);
            plate.Refresh();
            EXPECT_EQ(LitStars(plate), level + 1) << "after step " << level;
            // A plate built fresh must agree with the refreshed one.
            HUDUpgradePlate reopened(layout.get(), upgrade);
            EXPECT_EQ(LitStars(reopened), level + 1) << "reopened after step " << level;
        }
        EXPECT_EQ(plate.mComplete, 1);
    }
    // Each line's section is gathered, so a tab with no line leaves fewer distinct sections than
    // kTabCount.
    EXPECT_EQ(int(tabs.size()), HUDShopWindow::kTabCount) << "a tab without lines";
}
} // namespace
