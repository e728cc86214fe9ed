#include "Game/Hud/ScreenLayout.h"

#include "Core/Base/LogMessage.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Game.h"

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
    ReportDamagedScreenData(path);
    return nullptr;
}

render::Image* LoadScreenPicture(const std::wstring& layer, file::ImageContainer* layout)
{
    render::Image* picture = LoadGamePicture(layer, layout);
    if (picture || !layout)
        return picture;
    // No renderer: nothing was asked of the file.
    const framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mRender || !layout->LayerFileExists(layer))
        return nullptr;
    const std::wstring name = layout->CallerLayerPath(layer);
    HV_LOG(L"screen picture %s is there but gives no picture\n") % name;
    ReportDamagedScreenData(name);
    return nullptr;
}

void ReportDamagedScreenData(const std::wstring& name)
{
    if (Game* game = Game::Get())
        game->ReportDamagedData(name);
}
