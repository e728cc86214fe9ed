/*
 * Confirms or refuses skipping the tutorial: both answers close the dialog by clearing mAlive,
 * then pass the choice to the tutorial's AnswerSkip.
 */
#include "Game/Hud/HUDConfirmTutorialCancelDialog.h"

#include "Game/Data/LocalStrings.h"
#include "Game/Hud/NQTutorial.h"

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog(NQTutorial& tutorial)
    : HUDModalDialog(LocalStrings::Instance()->Get(L"tutorial_skip_caption"),
                     LocalStrings::Instance()->Get(L"tutorial_skip_message")),
      mTutorial(tutorial)
{
}

void HUDConfirmTutorialCancelDialog::OnAccept()
{
    mAlive = 0;
    mTutorial.AnswerSkip(true);
}

void HUDConfirmTutorialCancelDialog::OnRefuse()
{
    mAlive = 0;
    mTutorial.AnswerSkip(false);
}
