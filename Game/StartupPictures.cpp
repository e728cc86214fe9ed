#include "Game/StartupPictures.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Resource/ResourceTexture.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/StartBudget.h"

#include <algorithm>
#include <thread>

namespace startup
{
namespace
{
// The main thread uploads meanwhile; a few threads are enough to keep ahead of it.
constexpr unsigned kMaxDecodeThreads = 3;
// The pixels decoded ahead wait in memory until they are taken: half again
// what the shipped start decodes ahead (16 million), far below the game's
// memory.
constexpr uint64_t kMaxPixelsAhead = uint64_t(24) << 20;
// Files read ahead, before the start's budget is counted: no more than the
// start may read at all, so pictures padded to their cap cost the reading
// of a few before the start says it took too long.
constexpr uint64_t kMaxBytesAhead = StartBudget::kMaxBytes;

std::unique_ptr<file::ImageContainer> OpenLayered(const std::wstring& path)
{
    return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
}
} // namespace

unsigned StartupDecodeThreads()
{
    const unsigned spare = std::max(1u, std::thread::hardware_concurrency()) - 1;
    return std::clamp(spare, 1u, kMaxDecodeThreads);
}

std::unique_ptr<render::PictureDecodePool> DecodeStartupPicturesAhead(unsigned threads)
{
    auto pool = std::make_unique<render::PictureDecodePool>(threads);
    // Pictures past the bounds are decoded as they are loaded.
    render::PictureDecodePool::Cost ahead;
    const auto queue = [&pool, &ahead](const std::wstring& name, file::ImageContainer* container) {
        if (ahead.pixels >= kMaxPixelsAhead || ahead.bytes >= kMaxBytesAhead)
            return;
        const render::PictureDecodePool::Cost cost = resource::ResourceTexture::QueuePicture(name, container, *pool);
        ahead.pixels += cost.pixels;
        ahead.bytes += cost.bytes;
    };
    for (const std::string& logo : NQSplashScreens::ParseLogoList(base::ReadTextFile(NQSplashScreens::kListFile, file::DataKind::LogoList)))
    {
        if (!logo.empty())
            queue(NQSplashScreens::kFolder + base::Utf8ToWide(logo), nullptr);
    }
    if (auto sides = OpenLayered(kSidesPath))
    {
        for (const wchar_t* side : kSides)
            queue(side, sides.get());
    }
    queue(kLoadingPath, nullptr);
    for (const wchar_t* folder : kUnitSpriteFolders)
    {
        auto sheet = OpenLayered(folder);
        if (!sheet)
            continue;
        std::vector<std::wstring> groups;
        sheet->ListGroups(std::wstring(), groups, false);
        for (const std::wstring& group : groups)
            for (const std::wstring& layer : NQSpriteSet::FrameLayers(*sheet, group))
                queue(layer, sheet.get());
    }
    return pool;
}
} // namespace startup
