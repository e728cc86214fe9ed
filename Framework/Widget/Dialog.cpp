#include "Framework/Widget/Dialog.h"

#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Framework/Widget/DialogEffects.h"
#include "Framework/Widget/DialogEffectsManager.h"
#include "Framework/Widget/FrameManager.h"

namespace widget
{
Dialog::~Dialog() { StopEffects(); }

void Dialog::StopEffects()
{
    if (DialogEffects* effects = mEffects)
    {
        mEffects = nullptr;
        effects->StopEffects();
    }
}

HVResultEnum Dialog::Load() { return HV_OK; }

HVResultEnum Dialog::OnShown() { return HV_OK; }

HVResultEnum Dialog::Close()
{
    if (mCloseQueued)
        return HV_OK;
    if (!mFrameManager)
        return HV_FAIL;
    mCloseQueued = true;
    // Still drawn until the close runs, but no longer pressed nor keyed.
    if (const HVResultEnum result = mFrameManager->Leave(this); result != HV_OK)
        return result;
    return mFrameManager->CloseFrame(this, mDeleteOnClose != 0, true);
}

HVResultEnum Dialog::Hide(bool deleteOnClose)
{
    mDeleteOnClose = deleteOnClose ? 1 : 0;
    // Still drawn while it goes, but no longer pressed nor keyed.
    if (mFrameManager)
    {
        if (const HVResultEnum result = mFrameManager->Leave(this); result != HV_OK)
            return result;
    }
    if (mEffects && mEffects->Hide() == HV_OK)
        return HV_OK;
    if (mEffects)
    {
        // A dialog must close even when its transition cannot play.
        HV_LOG(L"Dialog '%s': its hide effect failed; closed without it\n") % base::Utf8ToWide(mName);
        StopEffects();
    }
    return Close();
}

HVResultEnum Dialog::Show(DialogEffects* effects)
{
    StopEffects();
    mEffects = effects;
    if (!effects)
        return OnShown();
    // Only the frame manager's task tree deletes finished effects; without
    // one they could never run and would leak.
    if (!mFrameManager)
    {
        mEffects = nullptr;
        delete effects;
        return HV_FAIL;
    }
    mFrameManager->AddChild(effects);
    return effects->Show();
}

HVResultEnum Dialog::OnOpen()
{
    mCloseQueued = false;
    if (mName.empty())
        return Show(nullptr);
    DialogEffects* effects = nullptr;
    // Damaged or missing transition data costs the transition, never the dialog.
    if (DialogEffectsManager::Instance()->GetEffects(this, &effects) != HV_OK)
    {
        HV_LOG(L"Dialog '%s': its effects could not be made; shown without them\n") % base::Utf8ToWide(mName);
        effects = nullptr;
    }
    return Show(effects);
}

HVResultEnum Dialog::OnDetachFrame()
{
    StopEffects();
    return HV_OK;
}
} // namespace widget
