// Every level the content ships has its path cache, and the cache holds the
// very lane paths the level computes without it: the same links in the same
// order, the same lanes, the same samples, byte for byte in the cache's layout.
#include "BuiltContentFixture.h"
#include "PathCacheWriter.h"
#include "ShippedLevels.h"

#include "Core/Base/DeleteAll.h"
#include "Game/Level/NQMap.h"
#include "Game/Roads/NQLinkLanes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using contenttest::ShippedLevel;

class ShippedPathCacheTest : public contenttest::BuiltContentTest, public testing::WithParamInterface<ShippedLevel>
{
protected:
    // The level folders hold the level files alone, each linked: a level then
    // computes its routes until its cache is linked beside it.
    void SetUp() override
    {
        BuiltContentTest::SetUp();
        for (const char* folder : {"levels_normal", "levels_hardcore"})
        {
            const fs::path own = Root() / "nq" / folder;
            fs::remove_all(own);
            fs::create_directory(own);
            for (const fs::directory_entry& entry : fs::directory_iterator(Content() / "nq" / folder))
                if (entry.path().extension() == ".xml")
                    LinkFile(entry.path(), own / entry.path().filename());
        }
    }

    static std::string Table(NQMap& map, const std::vector<NQLinkLanes*>& table)
    {
        return gametest::WritePathCache(table, *map.mLinks);
    }
};

TEST_P(ShippedPathCacheTest, LoadsTheRoutesTheLevelComputes)
{
    const ShippedLevel& level = GetParam();
    const fs::path cache = Content() / "nq" / level.folder / (level.name + ".cache");
    ASSERT_TRUE(fs::exists(cache)) << "no path cache";

    StartBattle(level.Mode(), level.episode, level.level);
    const std::string computed = Table(*map, *map->mLanePaths);
    ASSERT_FALSE(map->mLanePaths->empty()) << "no lanes computed";

    const fs::path linked = Root() / "nq" / level.folder / (level.name + ".cache");
    LinkFile(cache, linked);
    std::vector<NQLinkLanes*> loaded;
    EXPECT_EQ(map->LoadPathCache(loaded), HV_OK);
    EXPECT_EQ(Table(*map, loaded), computed);
    // A level start with the cache takes the same table.
    map->BuildRoutes();
    EXPECT_EQ(Table(*map, *map->mLanePaths), computed);
    base::DeleteAll(loaded);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedPathCacheTest, testing::ValuesIn(contenttest::ShippedLevels()),
                         contenttest::ShippedLevelName);

// The list above is what the content ships: no level file without its place in it.
TEST(ShippedLevels, AreTheLevelsOfTheSetup)
{
    size_t shipped = 0;
    for (const char* folder : {"levels_normal", "levels_hardcore"})
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(HV_CONTENT_ROOT) / "nq" / folder))
            shipped += entry.path().extension() == ".xml" ? 1 : 0;
    EXPECT_EQ(shipped, contenttest::ShippedLevels().size());
}
} // namespace
