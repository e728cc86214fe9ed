/*
 * Drives fixture battles through the live map: SetUp writes the battle data and particle library,
 * StartBattle seeds the random sequence and starts a level, and Step advances the map and then
 * draws it, either on a device or through the quad recorder. Player actions (buying spots,
 * selling, in-place upgrades) go through the same tap path as play: a tap opens a context ring,
 * the ring is laid out by drawing it, and a second tap hits the chosen item. Digest folds the
 * economy, waves, enemies, towers, bullets and drops into one 64-bit value so two runs can be
 * compared.
 */
#include "BattleFixture.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Math/MathFunctions.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Sound/SoundTags.h"
#include "DeviceGame.h"
#include "Game/Data/FindById.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Units/EffectList.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Units/NQBullet.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQParticle.h"
#include "Game/Units/NQSpell.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "Game/Units/SpriteList.h"
#include "MapTap.h"
#include "QuadRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace gametest
{
namespace
{
namespace fs = std::filesystem;

// Gold bought by one gem when a gems question is accepted: a price of 120 needs ceil(2.4) = 3
// gems, which add 150 gold.
constexpr float kGoldPerGem = 50.0f;
constexpr int kHardcore = 3;
constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Folds each byte of the value's memory, in address order, into hash: xor with the byte, then
// multiply by kFnvPrime.
template <class T>
void Hash(uint64_t& hash, const T& value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char byte : bytes)
    {
        hash ^= byte;
        hash *= kFnvPrime;
    }
}

} // namespace

// Order matters: the particle library is written before the particle system loads it. Without a
// device, drawing falls back to the recorder.
void BattleTest::SetUp()
{
    LevelTest::SetUp();
    WriteBattleData(*data);
    data->Write("nq/fx/fx2.ptc", BattleEffectsLibrary());
    render::ParticleSystem::Instance()->Load("fx2.ptc", application->mRender);
    if (DeviceGame* device = Device())
    {
        ASSERT_TRUE(device->IsReady());
        ASSERT_TRUE(device->LoadMobShader());
    }
    // Records each effect with "anchor" when it goes to the map's own effect list and "front" for
    // any other list.
    effectObserver = [this](const std::string& name, float x, float y, const NQEffectList& list) {
        effects.push_back({name, x, y, map && &list == &map->mEffects ? "anchor" : "front"});
    };
}

void BattleTest::WriteLevel(const std::string& xml, int mode, int episode, int level) const
{
    // Mode kHardcore writes under "levels_hardcore"; every other mode writes under
    // "levels_normal".
    data->Write(LevelFilePath(episode, level, mode == kHardcore), xml);
}

NQMap* BattleTest::StartBattle(int mode, int episode, int level, uint32_t seed)
{
    // Hardcore is chosen on an episode, as play does, never stored as the player's mode.
    LoadProfiles(ProfilesXml(mode == kHardcore ? 0 : mode, 0));
    // Mode, episode and level are set after the level is built and before StartLevel reads them.
    BuildLevel();
    map->mMode = mode;
    map->mEpisode = episode;
    map->mLevel = level;
    // One seeding call; every later draw continues the sequence.
    math::Random(seed);
    map->StartLevel();
    // The counters are reset after StartLevel, so effects raised while the level starts are not
    // kept.
    framesStepped = 0;
    effects.clear();
    return map;
}

NQMap* BattleTest::StartBattleOn(const std::string& xml, int mode, uint32_t seed)
{
    WriteLevel(xml, mode);
    return StartBattle(mode, 0, 0, seed);
}

void BattleTest::Step(float dt)
{
    ++framesStepped;
    // The map is updated before it is drawn, so each frame shows the state after this step.
    map->Update(dt);
    // The drawing places the drops where they are shown.
    DrawFrame();
}

void BattleTest::DrawFrame()
{
    DrawWith([this](render::Graphics* g) {
        map->Draw(g);
        map->DrawOverLayers(g);
    });
}

void BattleTest::DrawWith(const std::function<void(render::Graphics*)>& draw)
{
    if (DeviceGame* device = Device())
    {
        // With a device the frame is drawn on the ground colour and must succeed; the recorder is
        // used only when there is none.
        EXPECT_EQ(device->DrawFrame(draw, kGroundColour), HV_OK);
        return;
    }
    Recorder()->Record(draw);
}

bool BattleTest::ReadFrame()
{
    pixels.clear();
    DeviceGame* device = Device();
    // False when there is no device, the read fails or it yields no pixels; pixels stays empty on
    // every false path.
    return device && device->ReadBackBuffer(pixels, frameWidth, frameHeight) && !pixels.empty();
}

uint32_t BattleTest::Pixel(float x, float y) const
{
    // Coordinates are floored, so (3.9, 0.2) reads pixel (3, 0) and x = -0.5 gives -1, which is
    // outside.
    const int px = int(std::floor(x));
    const int py = int(std::floor(y));
    if (px < 0 || py < 0 || uint32_t(px) >= frameWidth || uint32_t(py) >= frameHeight)
        return kOutside;
    // Only the low 24 bits of the pixel are returned, so colours compare without the top byte.
    return pixels[size_t(py) * frameWidth + size_t(px)] & 0xFFFFFFu;
}

void BattleTest::UpdateParticles(float sdt)
{
    // Finished particles are deleted and erased in place; i is not advanced after an erase because
    // the next particle has moved into slot i.
    for (size_t i = 0; i < map->mParticles.size();)
    {
        NQParticle* particle = map->mParticles[i];
        if (!particle->IsPlaying())
        {
            delete particle;
            map->mParticles.erase(map->mParticles.begin() + std::ptrdiff_t(i));
            continue;
        }
        particle->Update(sdt);
        ++i;
    }
}

NQFrameEntry* BattleTest::SpotFrame(int index) const
{
    // Spot frames are named "#" plus their index: spot 2 is "#2". Returns null when no frame has
    // that name.
    const std::wstring name = L"#" + std::to_wstring(index);
    for (NQFrameEntry* frame : map->mDecorationSet->mSpotFrames)
        if (frame->mName == name)
            return frame;
    return nullptr;
}

NQTower* BattleTest::BuildOn(int spot, int protoId)
{
    NQTower* tower = map->BuildTower(map->mUnitDatabase->FindProto(protoId), SpotFrame(spot));
    if (tower)
        LevelTutorial::Get()->OnEvent(L"tower_built");
    return tower;
}

bool BattleTest::BuySpot(int spot)
{
    NQFrameEntry* frame = SpotFrame(spot);
    NQSpot* place = frame ? frame->mSpot : nullptr;
    // Missing or already owned spots return false without tapping.
    if (!place || place->mOwned)
        return false;
    // Taps the centre of the frame's rect: a rect at (100, 200) of size 40 x 60 is tapped at (120,
    // 230).
    const float x = frame->mRect[0] + frame->mRect[2] * 0.5f;
    const float y = frame->mRect[1] + frame->mRect[3] * 0.5f;
    ChooseOnRing(x, y, NQContextMenu::kBuySpotRing, 1);
    // The result is the spot's ownership after the tap, not whether an item was hit.
    return place->mOwned;
}

void BattleTest::Sell(NQTower* tower)
{
    ChooseOnRing(tower->mX, tower->mY, NQContextMenu::kTowerRing, 0);
}

void BattleTest::UpgradeBranch(NQTower* tower, int level, float price) { tower->UpgradeTo(level, price); }

void BattleTest::BuyInPlace(NQTower* tower)
{
    ChooseOnRing(tower->mX, tower->mY, NQContextMenu::kTierRing, 1);
}

bool BattleTest::ChooseOnRing(float x, float y, int kind, int key)
{
    // The ring of an earlier choice goes first, as the level drawing would take it.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    gametest::Tap(*map, int(x), int(y));
    NQContextMenu* ring = map->mContextMenu;
    bool chosen = false;
    // A tower ring of the other kind (sell-only choices) is left unused.
    const bool towerRing = kind == NQContextMenu::kTowerRing;
    if (ring && (ring->mKind == kind || (towerRing && ring->mKind == NQContextMenu::kTierRing)))
    {
        // Updating for twice the fade time puts the ring past its fade-in before it is laid out.
        ring->Update(NQContextMenu::kFadeSeconds * 2.0f);
        // The items stand where the drawing lays them out.
        DrawWith([&](render::Graphics* g) { map->DrawContextMenu(g); });
        for (const NQContextMenuItem* item : ring->mItems)
        {
            if (item->mKey != key)
                continue;
            // Item angles are in degrees, with sin for x and cos for y: an item at 90 degrees lies
            // at reach to the right of the centre, one at 0 degrees at reach below it.
            const float a = item->mAngle * NQContextMenu::kPi / 180.0f;
            const float reach = NQContextMenu::kRadius * ring->GetScale();
            // A tap: the press and its release.
            const int px = int(std::lround(ring->mCenterX + std::sin(a) * reach));
            const int py = int(std::lround(ring->mCenterY + std::cos(a) * reach));
            gametest::Tap(*map, px, py);
            chosen = true;
            break;
        }
    }
    // The ring is deleted again whether or not an item was tapped. The result says only that a
    // matching item was tapped.
    delete map->mContextMenu;
    map->mContextMenu = nullptr;
    return chosen;
}

void BattleTest::AcceptGemsQuestion()
{
    // A pending upgrade takes precedence; otherwise the pending build's price is used.
    const float price = map->mPendingUpgrade.tower ? map->mPendingUpgrade.price : map->mPendingBuild.price;
    const int32_t gems = int32_t(std::ceil(price / kGoldPerGem));
    map->mEconomy->SpendGems(gems);
    map->mEconomy->AddGold(gems * int32_t(kGoldPerGem));
    map->mScreenState = screen::kPlaying;
    if (NQTower* tower = map->mPendingUpgrade.tower)
    {
        // The pending upgrade is copied and cleared before the tower is upgraded from the copy.
        const NQMap::PendingUpgrade pending = map->mPendingUpgrade;
        map->mPendingUpgrade = {};
        if (pending.inPlace)
            tower->UpgradeInPlace();
        else
            tower->UpgradeTo(pending.key, pending.price);
        return;
    }
    const NQMap::PendingBuild pending = map->mPendingBuild;
    if (map->BuildTower(pending.proto, pending.spot))
        LevelTutorial::Get()->OnEvent(L"tower_built");
}

NQSpell* BattleTest::CastSpell(int slot, float x, float y)
{
    // The "spell<slot>" sound tag is played even when the slot has no spell entry and null is
    // returned.
    k2::SoundTags::Instance()->Play(L"spell" + std::to_wstring(slot));
    const NQSpellEntry* entry = map->mSpellTable->FindBySlot(slot);
    if (!entry)
        return nullptr;
    auto* spell = new NQSpell(entry->protoId, x, y);
    // The spell joins the bullet manager before it is cast.
    map->mBullets->Add(spell);
    spell->Cast();
    return spell;
}

bool BattleTest::CollectGemAt(int x, int y)
{
    NQTowerSpecial* gem = FindCollectableAt(*map->mDrops, x, y);
    if (!gem)
        return false;
    // A tap collects it.
    gametest::Tap(*map, x, y);
    // True only when the tap left the gem in the collected state.
    return gem->mState == NQTowerSpecial::kCollected;
}

bool BattleTest::CollectLyingGem()
{
    // Only the first lying drop is tried; its position is truncated to whole pixels for the tap.
    for (const NQTowerSpecial* drop : *map->mDrops)
        if (drop->mState == NQTowerSpecial::kLying)
            return CollectGemAt(int(drop->mX), int(drop->mY));
    return false;
}

NQTower* BattleTest::FindTower(int protoId) const
{
    // Returns the first tower, in map order, whose prototype has that id.
    for (NQTower* tower : map->mTowers)
        if (const NQUnitProto* proto = tower->GetProto(-1); proto && proto->id == protoId)
            return tower;
    return nullptr;
}

void BattleTest::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        Step(frameTime);
}

int BattleTest::StepUntilEnd(int limit)
{
    int frames = 0;
    // Stops at limit frames or as soon as the screen leaves the playing state; the count of
    // stepped frames is returned.
    while (frames < limit && map->mScreenState == screen::kPlaying)
    {
        Step(frameTime);
        ++frames;
    }
    return frames;
}

// Rounded to the nearest frame count: 2.5 frames' worth of seconds steps 3 frames.
void BattleTest::StepSeconds(float seconds) { StepFrames(int(std::lround(seconds / frameTime))); }

NQEnemy* BattleTest::SpawnNow(int unitId, float laneY, int upgrade, int pointId)
{
    // The entry is added to the first wave, which must exist. The entry is marked with state 7
    // only when the enemy was spawned.
    NQWaveProto* wave = map->mWaveManager->mWaves.at(0);
    auto* entry = new NQWaveEntry(wave);
    entry->mId = unitId;
    entry->mUpgrade = upgrade;
    entry->mX = -1.0f;
    entry->mY = laneY;
    wave->mEntries.push_back(entry);
    NQEnemy* enemy = map->SpawnEnemy(entry, FindById(*map->mPoints, pointId));
    if (enemy)
        entry->mState = 7;
    return enemy;
}

std::string BattleTest::QuietLevelXml()
{
    // One tank on the straight road, in a wave with a timeout of 100000, so the level stays
    // running without new waves.
    return StraightLevelXml(WaveXml("timeout=\"100000\" spawn=\"1\"", EntryXml(units::kTank, 0.0f)));
}

NQModifier* BattleTest::PlaceMapModifier(NQModifier* modifier)
{
    map->mModifiers.push_back(modifier);
    return modifier;
}

NQLevelEconomy& BattleTest::Economy() const { return *map->mEconomy; }

NQWaveManager& BattleTest::Waves() const { return *map->mWaveManager; }

// The enemies are the wave manager's live list, so it reflects spawns and removals from later
// steps.
const std::vector<NQEnemy*>& BattleTest::Enemies() const { return map->mWaveManager->mEnemies; }

NQEnemy* BattleTest::FindEnemy(int unitId) const
{
    for (NQEnemy* enemy : Enemies())
        if (enemy->mEntry->mId == unitId)
            return enemy;
    return nullptr;
}

int BattleTest::CountEnemies(int unitId) const
{
    int count = 0;
    for (NQEnemy* enemy : Enemies())
        count += enemy->mEntry->mId == unitId ? 1 : 0;
    return count;
}

// Values are hashed in container order, so the same state in a different order gives a different
// digest.
uint64_t BattleTest::Digest() const
{
    uint64_t hash = kFnvOffset;
    const NQLevelEconomy& economy = *map->mEconomy;
    Hash(hash, economy.mGold);
    Hash(hash, map->mLives);
    Hash(hash, economy.mKillScore);
    const NQWaveManager& waves = *map->mWaveManager;
    Hash(hash, waves.mNextWave);
    Hash(hash, waves.mGroupsDone);
    Hash(hash, waves.mClock);
    for (const NQEnemy* enemy : waves.mEnemies)
    {
        Hash(hash, enemy->mX);
        Hash(hash, enemy->mY);
        Hash(hash, enemy->mHealth);
        Hash(hash, enemy->mState);
        Hash(hash, enemy->mModifiers.size());
    }
    for (const NQTower* tower : map->mTowers)
    {
        Hash(hash, tower->mState);
        Hash(hash, tower->mTargetAngle);
        Hash(hash, tower->mAngle);
        // A tower's target enters as its index among the enemies, or -1 when it is not among them,
        // so the digest does not depend on addresses.
        const auto target = std::find(waves.mEnemies.begin(), waves.mEnemies.end(), tower->mTarget);
        Hash(hash, target == waves.mEnemies.end() ? ptrdiff_t(-1) : target - waves.mEnemies.begin());
        Hash(hash, tower->mReloadTimer);
    }
    for (const NQBullet* bullet : map->mBullets->mBullets)
    {
        Hash(hash, bullet->mX);
        Hash(hash, bullet->mY);
        Hash(hash, bullet->mAlive);
    }
    for (const NQTowerSpecial* drop : *map->mDrops)
    {
        Hash(hash, drop->mState);
        Hash(hash, drop->mProgress);
    }
    return hash;
}

int BattleTest::CountTag(const std::wstring& tag) const
{
    int count = 0;
    // Counts every played sound whose tag matches, duplicates included.
    for (const auto& played : sounds->tags)
        count += played.first == tag ? 1 : 0;
    return count;
}

int BattleTest::CountEvent(const std::wstring& event) const
{
    int count = 0;
    for (const std::wstring& received : tutorial->events)
        count += received == event ? 1 : 0;
    return count;
}
} // namespace gametest
