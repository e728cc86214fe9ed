#include "Game/Hud/ScreenLayout.h"

#include "Core/Base/LogMessage.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"

#include <memory>

namespace
{
constexpr const wchar_t* kLayerListName = L"/layers.xml";
constexpr const wchar_t* kLayeredDocumentExtension = L".psd";
} // namespace

file::ImageContainer* OpenScreenLayout(const std::wstring& path)
{
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance()->OpenImageContainer(path));
    if (!layout || layout->GetLayerCount() <= 0)
        return nullptr;
    return layout.release();
}

std::wstring ScreenLayoutFileName(const std::wstring& path)
{
    file::FileManager* files = file::FileManager::Instance();
    // A folder wins over a document of the same name, as when it is opened.
    if (files->DirectoryExists(path))
        return path + kLayerListName;
    const std::wstring document = path + kLayeredDocumentExtension;
    if (files->FileExists(document))
        return document;
    return path;
}

file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path)
{
    file::ImageContainer* layout = OpenScreenLayout(path);
    if (layout)
        return layout;
    const std::wstring file = ScreenLayoutFileName(path);
    HV_LOG(L"screen layout %s cannot be opened or lists no layer\n") % file;
    if (framework::GameApplication* application = framework::GameApplication::Current())
        application->ReportDamagedData(file);
    return nullptr;
}
