/*
 * Checks the per-level cache of lane paths: how its file is named from mode, episode and level,
 * and that a valid cache replaces the lane computation. A cache that is short, names a link the
 * level lacks, or holds lanes that do not fit the level's roads is ignored with a log line, and
 * the lanes are computed as without one. A written cache must read back byte for byte.
 * ExampleLevelTest loads the example level both loose and from a built data.dat pack, where a
 * cache placed later is still found on the disk. Each test reads a level through LevelFileTest and
 * compares StoredLanes, the (link, offset) pairs in the table.
 */
#include "LevelFileFixture.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Framework/Gui/PackBuilder.h"
#include "Game/Data/NQResources.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/NQPathSample.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Units/NQFxAnchor.h"
#include "Game/Units/NQSpot.h"
#include "LevelFileFixtures.h"
#include "PathCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace leveltest
{
namespace
{
using Lanes = std::vector<std::pair<int, int32_t>>;

// The cache sits beside the level file, with the same name and a .cache extension.
const std::wstring kLevelPath = L"nq/levels_normal/level_01_01.xml";
const std::string kCachePath = "nq/levels_normal/level_01_01.cache";

// One lane of link 0 (from point 1 at (60, 380) to point 2 at (500, 380)),
// offset -20: the samples (extra 0, normal (0, 1), (60, 400)) and
// (0, 0, 1, 500, 400).
const unsigned char kSample[64] = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0xec, 0xff, 0xff, 0xff, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0xc8, 0x43, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0xfa, 0x43, 0x00, 0x00, 0xc8, 0x43,
};

// Mode 3 names a file under levels_hardcore and every other mode one under levels_normal. Episode
// and level become one-based, two-digit numbers, so episode 9, level 11 gives level_10_12.
TEST_F(LevelFileTest, PathCacheName)
{
    const struct
    {
        int32_t mode, episode, level;
        const wchar_t* name;
    } cases[] = {
        {2, 1, 0, L"nq/levels_normal/level_02_01.cache"},
        {3, 1, 0, L"nq/levels_hardcore/level_02_01.cache"},
        {0, 9, 11, L"nq/levels_normal/level_10_12.cache"},
        {1, 0, 0, L"nq/levels_normal/level_01_01.cache"},
    };
    for (const auto& c : cases)
    {
        map->mMode = c.mode;
        map->mEpisode = c.episode;
        map->mLevel = c.level;
        EXPECT_EQ(map->GetPathCacheName(), c.name);
    }
}

TEST_F(LevelFileTest, CacheOnTheDiskReplacesTheComputation)
{
    // The cache is written before the read, so ReadLevel finds it and takes its lanes.
    data->Write(kCachePath, std::string(reinterpret_cast<const char*>(kSample), sizeof(kSample)));
    ASSERT_TRUE(ReadLevel(gametest::ExampleLevelXml()));
    // The cache's one lane, not the lanes 0 and -7 of the waves.
    EXPECT_EQ(StoredLanes(), (Lanes{{0, -20}}));
    // lane[1] is the second sample, whose x of 500 is link 0's end as described above.
    const std::vector<NQPathSample*>& lane = (*map->mLanePaths)[0]->mLanes.at(-20);
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_EQ(lane[1]->x, 500.0f);

    // An empty cache is a loaded one: nothing computed, until a walker asks.
    data->Write(kCachePath, std::string(4, '\0'));
    map->BuildRoutes();
    EXPECT_TRUE(map->mLanePaths->empty());
    std::vector<NQPathSample*> walked;
    // FindLanePath computes a missing lane on demand. Here lane -7 of link 1 gets at least 20
    // samples and becomes the only stored lane.
    ASSERT_TRUE(map->FindLanePath(Link(1), -7, walked));
    EXPECT_GE(walked.size(), 20u);
    EXPECT_EQ(StoredLanes(), (Lanes{{1, -7}}));
}

TEST_F(LevelFileTest, DamagedCacheComputesTheRoutes)
{
    const std::string sample(reinterpret_cast<const char*>(kSample), sizeof(kSample));
    std::string badLink = sample;
    badLink[4] = 2; // the example has two links
    // Three damaged forms: the sample one byte short, byte 4 set to 2 beyond the example's two
    // links, and four 0xff bytes.
    for (const std::string& bytes : {sample.substr(0, 63), badLink, std::string("\xff\xff\xff\xff", 4)})
    {
        data->Write(kCachePath, bytes);
        ASSERT_TRUE(ReadLevel(gametest::ExampleLevelXml()));
        // Each form falls back to the four computed lanes, and loading the same bytes again
        // through LoadPathCache reports HV_FAIL.
        EXPECT_EQ(StoredLanes(), (Lanes{{0, -7}, {0, 0}, {1, -7}, {1, 0}}));
        EXPECT_EQ(map->LoadPathCache(*map->mLanePaths), HV_FAIL);
    }
}

// A cache is taken only when it is the level's own: lanes that run from each
// link's start to its end beside the road. Any other is ignored with a log
// line and the lanes are computed, as without a cache.
TEST_F(LevelFileTest, ACacheOfAnotherLevelOrOffTheRoadIsIgnored)
{
    // The lanes computed for the example: offsets -7 and 0 on both links.
    const Lanes computed{{0, -7}, {0, 0}, {1, -7}, {1, 0}};
    // The level's own cache, each sample marked by its extra, changed by `damage`.
    const auto ownCache = [this](const std::function<void(std::vector<NQLinkLanes*>&)>& damage) {
        std::remove(kCachePath.c_str());
        EXPECT_TRUE(ReadLevel(gametest::ExampleLevelXml()));
        for (NQLinkLanes* entry : *map->mLanePaths)
            for (auto& [offset, lane] : entry->mLanes)
                for (NQPathSample* sample : lane)
                    sample->extra = 5.0f;
        damage(*map->mLanePaths);
        return gametest::WritePathCache(*map->mLanePaths, *map->mLinks);
    };
    // The first lane of link 0 in mLanes' iteration order, the one each damage changes.
    const auto firstLane = [](std::vector<NQLinkLanes*>& table) -> std::vector<NQPathSample*>& {
        return table[0]->mLanes.begin()->second;
    };
    // The example moved 300 down: the same roads, counts and lanes elsewhere.
    std::string moved = gametest::ExampleLevelXml();
    for (const auto& [from, to] : {std::pair{"y=\"380\"", "y=\"680\""}, std::pair{"anchor_y=\"300\"", "anchor_y=\"600\""},
                                   std::pair{"anchor_y=\"460\"", "anchor_y=\"760\""}})
        moved = std::regex_replace(moved, std::regex(from), to);
    ASSERT_TRUE(ReadLevel(moved));
    const std::string movedCache = gametest::WritePathCache(*map->mLanePaths, *map->mLinks);
    // A larger level's cache, read against the example, is expected to be reported as damaged.
    ASSERT_TRUE(ReadLevel(gametest::ContentSizedLevelXml()));
    const std::string largerCache = gametest::WritePathCache(*map->mLanePaths, *map->mLinks);

    const struct
    {
        const char* name;
        std::string bytes;
        const wchar_t* logged;
    } cases[] = {
        {"the cache of a larger level", largerCache, L"is damaged"},
        {"the cache of the level moved", movedCache, L"a sample off its road"},
        {"a sample far off the map", ownCache([&](auto& table) { firstLane(table)[5]->x += 5000.0f; }),
         L"a sample off its road"},
        {"a sample at 1e30", ownCache([&](auto& table) { firstLane(table)[3]->y = 1e30f; }),
         L"a sample off its road"},
        {"a normal ten long", ownCache([&](auto& table) { firstLane(table)[2]->normalX = 10.0f; }),
         L"a normal that is not a unit"},
        {"a lane reversed",
         ownCache([&](auto& table) { std::reverse(firstLane(table).begin(), firstLane(table).end()); }),
         L"does not start at its link's start"},
        {"a lane that stops half-way",
         ownCache([&](auto& table) {
             std::vector<NQPathSample*> half(firstLane(table).begin(), firstLane(table).begin() + 10);
             table[0]->SetLane(table[0]->mLanes.begin()->first, half);
         }),
         L"does not end at its link's end"},
        {"a lane of no sample", ownCache([&](auto& table) { table[1]->SetLane(0, {}); }), L"no sample"},
        {"a lane 500 aside",
         ownCache([&](auto& table) {
             // The samples are copied, so that no sample is held by both the original lane and the
             // one at offset 500.
             std::vector<NQPathSample*> samples;
             for (const NQPathSample* sample : firstLane(table))
                 samples.push_back(new NQPathSample(*sample));
             table[0]->SetLane(500, samples);
         }),
         L"no lane of a road"},
    };
    for (const auto& c : cases)
    {
        // For each case the lanes must equal the computed set. Extra 0 on a sample shows that
        // nothing came from the cache. Exactly one log line must give the reason and one must say
        // that the routes are computed.
        SCOPED_TRACE(c.name);
        data->Write(kCachePath, c.bytes);
        ClearLog();
        ASSERT_TRUE(ReadLevel(gametest::ExampleLevelXml()));
        EXPECT_EQ(StoredLanes(), computed);
        EXPECT_EQ((*map->mLanePaths)[0]->mLanes.at(0).front()->extra, 0.0f);
        EXPECT_EQ(Logged(c.logged), 1);
        EXPECT_EQ(Logged(L"the routes are computed"), 1);
    }

    // The level's own cache, untouched, is taken.
    data->Write(kCachePath, ownCache([](auto&) {}));
    ClearLog();
    ASSERT_TRUE(ReadLevel(gametest::ExampleLevelXml()));
    EXPECT_EQ(StoredLanes(), computed);
    EXPECT_EQ((*map->mLanePaths)[0]->mLanes.at(0).front()->extra, 5.0f);
    EXPECT_EQ(Logged(L"the routes are computed"), 0);
}

TEST_F(LevelFileTest, CacheRoundTrip)
{
    ASSERT_TRUE(ReadLevel(gametest::ContentSizedLevelXml()));
    ASSERT_GT(map->mLanePaths->size(), 10u);
    const Lanes computed = StoredLanes();
    // Copies of the computed samples, in table order.
    std::vector<std::vector<NQPathSample>> samples;
    for (const NQLinkLanes* entry : *map->mLanePaths)
        for (const auto& [offset, lane] : entry->mLanes)
        {
            samples.emplace_back();
            for (const NQPathSample* sample : lane)
                samples.back().push_back(*sample);
        }
    data->Write(kCachePath, gametest::WritePathCache(*map->mLanePaths, *map->mLinks));

    // BuildRoutes now finds the cache just written and must rebuild exactly the computed (link,
    // offset) pairs.
    map->BuildRoutes();
    EXPECT_EQ(StoredLanes(), computed);
    size_t k = 0;
    for (const NQLinkLanes* entry : *map->mLanePaths)
        for (const auto& [offset, lane] : entry->mLanes)
        {
            ASSERT_EQ(lane.size(), samples[k].size());
            for (size_t i = 0; i < lane.size(); ++i)
                EXPECT_EQ(std::memcmp(lane[i], &samples[k][i], sizeof(NQPathSample)), 0) << offset << " " << i;
            ++k;
        }
}

// The example level on a data root with its picture and the interface parts,
// loaded loose or from "data.dat", with or without its cache.
class ExampleLevelTest : public LevelFileTest
{
protected:
    void SetUp() override
    {
        LevelFileTest::SetUp();
        // StartApplication runs first. Then come the interface parts, the level picture with a
        // ground layer, a decoration and two fx anchors, and finally the level XML at kLevelPath.
        StartApplication();
        data->WriteLayeredImage("nq/data/ui_parts", {{"spots/s", 0, 0, 40, 30},
                                                     {"spots/g", 0, 0, 50, 40},
                                                     {"spots/p", 0, 0, 60, 44},
                                                     {"ui/radius_boost", 0, 0, 10, 10}});
        data->WriteLayeredImage("nq/data/levels/l1", {{"ground", 0, 0, 64, 48, 0xFF0000FFu, 1},
                                                      {"^trees", 10, 20, 30, 40, 0xFF00FF00u, 0},
                                                      {"fx/a1", 100, 200, 8, 8},
                                                      {"fx/a2", 300, 400, 8, 8}});
        data->Write(base::WideToUtf8(kLevelPath), gametest::ExampleLevelXml());
    }

    void LoadAndCheck(const char* name, const Lanes& lanes)
    {
        SCOPED_TRACE(name);
        // The sprite sets are deleted and preloaded again, so each load reads ui_parts from the
        // current source, loose files or the pack.
        NQResources::Instance()->DeleteSpriteSets();
        NQResources::Instance()->PreloadSpriteSets(L"nq/data/ui_parts");
        map->LoadLevelXml(kLevelPath);
        map->BuildRoutes();
        EXPECT_EQ(map->mPoints->size(), 3u);
        EXPECT_EQ(map->mLinks->size(), 2u);
        ASSERT_EQ(map->mSpots->size(), 1u);
        EXPECT_TRUE((*map->mSpots)[0]->mOwned);
        ASSERT_EQ(map->mDecorationSet->mSpotFrames.size(), 1u);
        EXPECT_NE(map->mDecorationSet->mSpotFrames[0]->mPicture, nullptr);
        ASSERT_EQ(map->mWaveManager->mWaves.size(), 1u);
        EXPECT_EQ(map->mWaveManager->mWaves[0]->mEntries.size(), 2u);
        EXPECT_EQ(map->mWaveManager->mWaves[0]->mTimeout, 2);
        EXPECT_EQ(map->mDecorationSet->mFrames.size(), 3u); // the spot frame and two decorations
        EXPECT_EQ(map->mFxAnchors->size(), 2u);
        EXPECT_EQ(StoredLanes(), lanes);
    }
};

TEST_F(ExampleLevelTest, LooseAndPackedWithAndWithoutCache)
{
    const Lanes computed{{0, -7}, {0, 0}, {1, -7}, {1, 0}};
    LoadAndCheck("loose", computed);
    // Extra is carried only by a cache: it tells where the lanes came from.
    for (NQLinkLanes* entry : *map->mLanePaths)
        for (auto& [offset, lane] : entry->mLanes)
            for (NQPathSample* sample : lane)
                sample->extra = 5.0f;
    const std::string cache = gametest::WritePathCache(*map->mLanePaths, *map->mLinks);

    std::wstring failure;
    // The pack is built from what is under nq/ at this point, which does not include a cache yet.
    ASSERT_EQ(gui::BuildPack(L"nq/", L"data.dat", &failure), HV_OK) << base::WideToUtf8(failure);
    // Mounting maps nq/ to the pack, so files under nq/ are now served from data.dat.
    file::FileManager::Instance()->mountTable[L"nq/"] = L"data.dat";
    // Only the pack serves the level now.
    std::remove(base::WideToUtf8(kLevelPath).c_str());
    LoadAndCheck("packed", computed);
    // Extra 0 shows that the packed load computed its lanes, because the pack holds no cache.
    EXPECT_EQ((*map->mLanePaths)[1]->mLanes.at(0).back()->extra, 0.0f);

    // A cache written after the pack was built is not in it: found on the disk.
    data->Write(kCachePath, cache);
    LoadAndCheck("packed with the cache", computed);
    EXPECT_EQ((*map->mLanePaths)[1]->mLanes.at(0).back()->extra, 5.0f);
    data->Write(kCachePath, std::string(4, '\0'));
    // The empty cache on the disk is taken as well, leaving no lanes at all.
    LoadAndCheck("packed with an empty cache", {});
    // Unmounting returns later tests to the loose files.
    file::FileManager::Instance()->mountTable.clear();
}
} // namespace
} // namespace leveltest
