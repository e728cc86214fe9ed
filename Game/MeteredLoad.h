#pragma once

// While it lives, the pictures the renderer decodes and the data files read
// whole spend a start's budget: the renderer's and the file manager's meters
// are set to it, and the ones before are put back at its end. A file the
// budget refuses leaves every later picture refused too, so nothing left
// unread is looked for.
#include "Core/File/FileManager.h"
#include "Core/Render/Render.h"

class StartBudget;

class MeteredLoad
{
public:
    // Without a renderer only the files are metered.
    MeteredLoad(render::Render* render, StartBudget& budget);
    ~MeteredLoad();
    MeteredLoad(const MeteredLoad&) = delete;
    MeteredLoad& operator=(const MeteredLoad&) = delete;

private:
    render::Render* mRender;
    render::Render::LoadMeter mPictureMeterBefore;
    file::FileManager::ReadMeter mReadMeterBefore;
};
