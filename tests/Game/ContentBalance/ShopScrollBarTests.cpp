// The shop's scroll arrows stand as far from the slider's last place as from
// its first: a list scrolled to its end shows the slider at the bar's end.
#include "BuiltContentFixture.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Hud/HUDScrollBar.h"

#include <gtest/gtest.h>

namespace
{
using ShopScrollBarTest = contenttest::BuiltContentTest;

TEST_F(ShopScrollBarTest, TheArrowsStandAsFarFromEitherEndOfTheSlidersRun)
{
    file::ImageContainer* layout = file::FileManager::Instance()->OpenImageContainer(L"nq/shop");
    ASSERT_NE(layout, nullptr);
    const base::ImageInfo* up = FindContainerImage(layout, L"button/up_in");
    const base::ImageInfo* down = FindContainerImage(layout, L"button/down_in");
    const base::ImageInfo* slider = FindContainerImage(layout, HUDScrollBar::kSliderPicture);
    ASSERT_TRUE(up && down && slider);
    const float firstTop = HUDScrollBar::kSliderTop;
    const float lastBottom = HUDScrollBar::kTrackBottom - HUDScrollBar::kSliderLift + float(slider->h);
    const float gapAbove = firstTop - float(up->y + up->h);
    const float gapBelow = float(down->y) - lastBottom;
    EXPECT_GE(gapAbove, 0.0f) << "the slider over the up arrow";
    EXPECT_GE(gapBelow, 0.0f) << "the slider over the down arrow";
    EXPECT_NEAR(gapAbove, gapBelow, 1.0f);
    delete layout;
}
} // namespace
