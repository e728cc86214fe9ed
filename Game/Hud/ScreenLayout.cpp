#include "Game/Hud/ScreenLayout.h"

#include "Core/Base/LogMessage.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"

#include <memory>

file::ImageContainer* OpenScreenLayout(const std::wstring& path)
{
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance()->OpenImageContainer(path));
    if (!layout || layout->GetLayerCount() <= 0)
        return nullptr;
    return layout.release();
}

file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path)
{
    file::ImageContainer* layout = OpenScreenLayout(path);
    if (layout)
        return layout;
    HV_LOG(L"screen layout %s cannot be opened or lists no layer\n") % path;
    if (framework::GameApplication* application = framework::GameApplication::Current())
        application->ReportDamagedData(path);
    return nullptr;
}
