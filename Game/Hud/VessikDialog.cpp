#include "Game/Hud/VessikDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/FileContainer.h"
#include "Core/File/ImageContainer.h"
#include "Core/Input/InputListener.h"
#include "Core/Render/TextLayout.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/TextLayer.h"
#include "Framework/Widget/Button.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Hud/ScreenLayout.h"

namespace
{
constexpr int kAddTextMissingLayer = 1;
} // namespace

VessikDialog::VessikDialog()
{
    // Nothing reacts until the show effect has played.
    SetDisabled(true);
}

HVResultEnum VessikDialog::OnShown()
{
    if (mLeaving)
        return HV_OK; // asked to close during its show effect: its hide follows
    mShown = true;
    // Without its buttons it could never be closed: it stays disabled until Update closes it.
    if (mLoadFailed)
        return HV_OK;
    SetDisabled(false);
    if (widget::FrameManager* manager = GetFrameManager())
        return manager->RefreshHover();
    return HV_OK;
}

bool VessikDialog::TakesPress() const
{
    return mArrival.Takes(!mShown);
}

HVResultEnum VessikDialog::Update(float dt)
{
    if (mLoadFailed && mShown)
    {
        mShown = false;
        return Hide(true);
    }
    return widget::Dialog::Update(dt);
}

HVResultEnum VessikDialog::OnKeyDown(int key)
{
    const bool confirm = key == input::kKeyReturn || key == input::kKeyKeypadEnter;
    if (!confirm && key != input::kKeyEscape)
        return HV_OK;
    // At once, shown or still coming in: a hide asked for during the show
    // effect follows it.
    widget::Button* button = KeyButton(confirm);
    return button ? button->Click() : Hide(true);
}

widget::Button* VessikDialog::KeyButton(bool)
{
    return nullptr;
}

HVResultEnum VessikDialog::Hide(bool deleteOnClose)
{
    mShown = false;
    SetDisabled(true);
    return widget::Dialog::Hide(deleteOnClose);
}

void VessikDialog::MarkLoadFailed(const std::wstring& what)
{
    if (mLoadFailed)
        return;
    mLoadFailed = true;
    HV_LOG(L"dialog could not be built: %s is missing\n") % what;
    // The start found the layout whole: what it lacks now was damaged since
    // (a pack cut while the game runs). Told as at the start, never a button
    // whose dialog closes as it opens.
    if (framework::GameApplication* application = framework::GameApplication::Current())
        application->ReportDamagedData(DamagedFileOf(what));
}

std::wstring VessikDialog::DamagedFileOf(const std::wstring& what) const
{
    // No layout opened: what was asked for is the layout.
    if (!mContainer)
        return ScreenLayoutFileName(what);
    if (mContainer->HasLayer(what))
        if (std::wstring picture = mContainer->LayerFileName(what); !picture.empty())
            return picture;
    // A layout inside a pack knows its path there; the program names it with the pack's prefix.
    const file::FileContainer* owner = mContainer->GetOwner();
    return ScreenLayoutFileName(owner ? owner->CallerPath(mContainer->GetPath()) : mContainer->GetPath());
}

int VessikDialog::AddText(const std::wstring& layerName, const std::wstring& key,
                          const resource::ResourceHandle<render::Font>& font, layer::TextLayer** out)
{
    const base::ImageInfo* info = mContainer ? mContainer->FindLayer(layerName) : nullptr;
    if (!info)
        return kAddTextMissingLayer;
    layer::TextLayer* text = nullptr;
    if (const HVResultEnum result = CreateTextLayer(font, LocalStrings::Instance()->Get(key), kModeNoHit, nullptr,
                                                    &text);
        result != HV_OK)
        return result;
    text->SetPosition(info->x + info->w / 2.0f, info->y + info->h / 2.0f, 0.0f);
    text->SetAlignment(kTextAlignCentre, kTextAlignCentre);
    render::TextLayout layout = text->GetLayout();
    layout.alignment = kTextLayoutOption;
    layout.letterSpacing = kTextLetterSpacing;
    text->SetLayout(layout);
    text->SnapToPixels();
    if (out)
        *out = text;
    return HV_OK;
}
