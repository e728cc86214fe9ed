#include "Game/Hud/TutorialButton.h"

#include "Core/Render/Image.h"
#include "Game/Data/ReleasePicture.h"
#include "Game/Hud/NQTutorial.h"

TutorialButton::TutorialButton(NQTutorial& tutorial, NQFrameEntry* lower, NQFrameEntry* upper,
                               const std::wstring& label)
    : HUDLayerButton(lower, upper, label), mTutorial(tutorial)
{
    mHovered = 0;
}

TutorialButton::~TutorialButton()
{
    // The picture layers only borrow them: the base deletes the layers after.
    ReleasePicture(mUpperPicture);
    ReleasePicture(mLowerPicture);
}

void TutorialButton::OnClick(int x, int y)
{
    if (!HitTest(x, y))
        return;
    mTutorial.AskToSkip();
}
