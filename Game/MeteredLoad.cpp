/*
 * Swaps the budget's meters into the file manager and renderer for the object's lifetime, and the
 * destructor puts back the ones saved before. The lambdas hold the budget by reference, so it must
 * outlive this object.
 */
#include "Game/MeteredLoad.h"

#include "Game/StartBudget.h"

MeteredLoad::MeteredLoad(render::Render* render, StartBudget& budget) : mRender(render)
{
    file::FileManager* files = file::FileManager::Instance();
    mReadMeterBefore = files->GetReadMeter();
    files->SetReadMeter([render, &budget](const std::wstring& file, uint64_t bytes) {
        if (budget.ChargeRead(file, bytes))
            return true;
        // A refused read spends the renderer's load budget, so every later picture is refused as
        // well.
        if (render)
            render->SpendLoadBudget();
        return false;
    });
    // Without a renderer the picture meter is left alone; the destructor checks mRender in the
    // same way.
    if (!mRender)
        return;
    mPictureMeterBefore = mRender->GetLoadMeter();
    mRender->SetLoadMeter(
        [&budget](const std::wstring& file, uint64_t pixels, uint64_t bytes) { return budget.Charge(file, pixels, bytes); });
}

MeteredLoad::~MeteredLoad()
{
    file::FileManager::Instance()->SetReadMeter(std::move(mReadMeterBefore));
    if (mRender)
        mRender->SetLoadMeter(std::move(mPictureMeterBefore));
}
