// The level's path cache: the lane-path table read from a file beside the
// level file.
#include "Core/Base/DeleteAll.h"
#include "Core/Base/Format.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"
#include "Game/Data/GameModes.h"
#include "Game/Level/NQMap.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/PathCache.h"
#include "Game/Roads/PathCacheFit.h"

std::wstring NQMap::GetPathCacheName() const
{
    base::Format name(L"nq/levels_%s/level_%02d_%02d.cache");
    name % (mMode == gamemode::kHardcore ? L"hardcore" : L"normal") % (mEpisode + 1) % (mLevel + 1);
    return name.GetText();
}

HVResultEnum NQMap::LoadPathCache(std::vector<NQLinkLanes*>& table)
{
    // A loose file on the disk, never from a pack: a cache ships beside "data.dat".
    const std::wstring name = GetPathCacheName();
    const std::unique_ptr<base::Stream> stream = file::OpenLooseDataFile(name, file::DataKind::PathCache);
    if (!stream)
        return HV_FAIL;
    std::vector<NQLinkLanes*> read;
    if (ReadPathCache(*stream, *mLinks, read) != HV_OK)
    {
        HV_LOG(L"path cache %s is damaged: the routes are computed\n") % name;
        return HV_FAIL;
    }
    // A cache of another level, or moved off the road, would lead enemies astray.
    if (const std::wstring why = CheckPathCacheFits(read, *mPoints); !why.empty())
    {
        HV_LOG(L"path cache %s does not fit the level (%s): the routes are computed\n") % name % why;
        base::DeleteAll(read);
        return HV_FAIL;
    }
    table.insert(table.end(), read.begin(), read.end());
    return HV_OK;
}
