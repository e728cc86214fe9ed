/*
 * Builds the modal message box from its layout and answers its buttons. Load opens the layout,
 * draws the back picture and the message text, then adds either one ok button or a cancel and a
 * confirm button, each with its label. Any failing step marks the layer it needed and returns that
 * step's error. A click plays a sound: the first button hides the box, and the second hides it and
 * passes the action word to the running map.
 */
#include "Game/Hud/TMessageBox.h"

#include "Core/Sound/SoundTags.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/VessikButton.h"
#include "Game/Level/NQMap.h"

TMessageBox::TMessageBox(const std::wstring& messageKey, const std::wstring& action)
    : mMessageKey(messageKey)
    , mAction(action)
{
}

TMessageBox::~TMessageBox()
{
    // A widget's destructor leaves its children alone.
    Clear(true, false, 0);
}

HVResultEnum TMessageBox::Load()
{
    if (const HVResultEnum result = Init(kLayout, this, static_cast<widget::WidgetHitTestListener*>(this), mLayer,
                                         true);
        result != HV_OK)
    {
        MarkLoadFailed(kLayout);
        return result;
    }
    if (const HVResultEnum result = CreateImageLayer(kBackPicture, kModeNoHit, nullptr, nullptr); result != HV_OK)
    {
        MarkLoadFailed(kBackPicture);
        return result;
    }
    const resource::ResourceHandle<render::Font> textFont = Game::GetBoardFont(GameWindow::kFontNormal);
    const resource::ResourceHandle<render::Font> labelFont = Game::GetBoardFont(GameWindow::kFontLarge);
    if (const int result = AddText(kMessageLayer, mMessageKey, textFont, nullptr); result != HV_OK)
    {
        MarkLoadFailed(kMessageLayer);
        return HVResultEnum(result);
    }

    // With no action the closing button sits at the single centre (516, 535), otherwise at the
    // cancel centre (642, 535), so mFirstButton is always the one that only closes.
    if (const HVResultEnum result = AddButton(mFirstButton, mAction.empty() ? kSingleButtonX : kCancelButtonX);
        result != HV_OK)
        return result;

    if (mAction.empty())
    {
        layer::TextLayer* label = nullptr;
        // Alone, the cancel label slot shows the ok text and is moved to the single button's
        // centre, so the word matches what the button does.
        if (const int result = AddText(kCancelLabel, L"b1_ok", labelFont, &label); result != HV_OK)
        {
            MarkLoadFailed(kCancelLabel);
            return HVResultEnum(result);
        }
        label->SetPosition(kSingleButtonX, kButtonY, 0.0f);
        return HV_OK;
    }

    if (const int result = AddText(kCancelLabel, L"b1_cancel", labelFont, nullptr); result != HV_OK)
    {
        MarkLoadFailed(kCancelLabel);
        return HVResultEnum(result);
    }
    // The confirming button at (390, 535) and its ok label exist only when there is an action to
    // hand on.
    if (const HVResultEnum result = AddButton(mSecondButton, kConfirmButtonX); result != HV_OK)
        return result;
    if (const int result = AddText(kOkLabel, L"b1_ok", labelFont, nullptr); result != HV_OK)
    {
        MarkLoadFailed(kOkLabel);
        return HVResultEnum(result);
    }
    return HV_OK;
}

HVResultEnum TMessageBox::AddButton(VessikButton*& button, float x)
{
    // On a failed load the button is deleted and its pointer nulled, so OnButtonClick and
    // KeyButton never compare against a freed button.
    button = new VessikButton;
    if (const HVResultEnum result = button->Load(mContainer, kNormalPicture, kActivePicture, kShadowPicture);
        result != HV_OK)
    {
        // Never a child: it goes at once.
        delete button;
        button = nullptr;
        MarkLoadFailed(kNormalPicture);
        return result;
    }
    button->mButtonListener = this;
    button->gui::GameControl::SetPosition(x, kButtonY, 0.0f);
    AddChild(button, nullptr);
    return HV_OK;
}

HVResultEnum TMessageBox::OnButtonClick(widget::Button* button)
{
    k2::SoundTags::Instance()->Play(sounds::kClick);
    if (!button)
        return HV_OK;
    // Both sides are compared as widget::Button pointers, the type the listener receives.
    if (button == static_cast<widget::Button*>(mFirstButton))
    {
        Hide(true);
        return HV_OK;
    }
    if (mSecondButton && button == static_cast<widget::Button*>(mSecondButton))
        Confirm();
    return HV_OK;
}

widget::Button* TMessageBox::KeyButton(bool confirm)
{
    // Alone, ok both closes and confirms.
    return confirm && mSecondButton ? mSecondButton : mFirstButton;
}

void TMessageBox::Confirm()
{
    // The level acts after the box is on its way out; the box stays alive
    // until the frame manager's queued close deletes it.
    const std::wstring action = mAction;
    Hide(true);
    // With no running map the box only closes and the action is dropped.
    if (NQMap* map = Game::GetMap())
        map->OnResultCommand(action);
}
