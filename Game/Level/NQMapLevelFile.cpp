// The level file: roads, build spots, waves, budget and the level picture.
#include "Core/Base/DeleteAll.h"
#include "Core/Base/FileFunctions.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Paths.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Math/MathFunctions.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/CheckedLevel.h"
#include "Game/Level/LevelFileCheck.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Units/NQFxAnchor.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Roads/NQLink.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Data/NQParamSet.h"
#include "Game/Units/NQParticle.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQResources.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQSprite.h"
#include "Game/Units/NQTower.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/WalletCount.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Xml/BoundedParse.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace
{
// ClearLevel adds one HUD spell button for each slot from 0 to 4, after the old buttons are
// removed.
constexpr int32_t kSpellSlots = 5;
constexpr const char* kDataFolder = "nq/data/";
// The leading slash makes rfind match only a whole folder named nq. A path such as
// "art/mynq/data/x" does not contain the marker.
constexpr const char* kDataMarker = "/nq/data/";
// Closed spot pictures by type; an owned spot shows the first.
constexpr const wchar_t* kSpotPictures[NQDecorationSet::kSpotPictureCount] = {L"spots/s", L"spots/g", L"spots/p"};
constexpr const wchar_t* kIncomePicture = L"nq/data/context/small_icons/income";
// Badges: a row under the spot, this far apart and this far below its centre.
constexpr float kBadgeSpacing = 33.0f;
// Badges sit below the spot's centre. Each badge's depth is 30 below its own top, so it is ordered
// against decorations, whose depth is their bottom edge.
constexpr float kBadgeDrop = 25.0f;
constexpr float kBadgeDepthOffset = 30.0f;
// In the stable sort by layer, spot frames at -1 come ahead of every frame with a higher layer
// index. Badges at 0 share their place with any decoration layer of index 0, in push order.
constexpr int32_t kSpotFrameLayer = -1;
constexpr int32_t kBadgeLayer = 0;
// Anchors: effect and longest pause by episode; others play nothing, once.
constexpr float kAnchorPeriod = 30.0f;
constexpr float kAnchorFirstDelay = 3.0f;
constexpr float kAnchorDelaySpread = 5.0f;

// Only the layer index is compared, so the stable sorts keep frames of equal index in the order
// they were pushed.
bool ByLayer(const NQFrameEntry* a, const NQFrameEntry* b) { return a->mLayerIndex < b->mLayerIndex; }

// atoi without its undefined overflow: out-of-range budgets saturate.
int32_t ReadBudget(const tinyxml2::XMLElement* budget)
{
    const char* text = budget ? budget->GetText() : nullptr;
    if (!text)
        return 0;
    // strtoll reads leading digits and stops at the first other character, so "abc" gives 0. On
    // overflow it returns the long long limit, and the clamp then brings it into range:
    // "5000000000" becomes 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return int32_t(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
}

// Keeps what follows the last marker and puts the data folder in front. For example,
// "C:/art/nq/data/levels/l1" becomes "nq/data/levels/l1". A missing or empty li yields exactly
// "nq/data/", which SceneryFolder tests for.
std::string PicturePath(const tinyxml2::XMLElement* li)
{
    const std::string text = li && li->GetText() ? li->GetText() : "";
    const std::string marker = kDataMarker;
    const size_t found = text.rfind(marker);
    std::string part;
    if (found != std::string::npos)
        part = text.substr(found + marker.size());
    // Otherwise the text starts with "nq/data/"; a shorter one names nothing.
    else if (text.size() >= std::char_traits<char>::length(kDataFolder))
        part = text.substr(std::char_traits<char>::length(kDataFolder));
    return kDataFolder + part;
}

// The layers directly in the group, in reading order.
std::vector<const base::ImageInfo*> ListLayers(file::ImageContainer& container, const std::wstring& group)
{
    std::vector<std::wstring> names;
    container.ListLayers(group, false, names, false);
    std::vector<const base::ImageInfo*> layers;
    // Names the container lists but cannot find are skipped, so the result can be shorter than the
    // name list.
    for (const std::wstring& name : names)
        if (const base::ImageInfo* layer = container.FindLayer(name))
            layers.push_back(layer);
    return layers;
}

NQFrameEntry* NewBadge(render::Image* picture, bool owned)
{
    NQFrameEntry* badge = new NQFrameEntry;
    // Every badge shares this name, unlike spot frames, which are named "#" plus their index.
    badge->mName = L"##";
    badge->mLayerIndex = kBadgeLayer;
    badge->mPicture = picture;
    // Pictures found in a resource set are not owned by the badge. Only a picture loaded here with
    // LoadImage, the income one, is owned.
    badge->mOwnsPicture = owned ? 1 : 0;
    return badge;
}

render::Image* FindPicture(const wchar_t* setPath, const wchar_t* name)
{
    // A frame missing from the set gives a null picture. AddSpotBadges logs it and still places
    // the badge.
    NQFrameEntry* frame = NQResources::Instance()->FindFrame(setPath, L"", name);
    return frame ? frame->mPicture : nullptr;
}

} // namespace

void NQMap::LoadLevelXml(const std::wstring& path)
{
    // A file too large for any level is never read: it stays empty.
    std::string text;
    const std::wstring tooLarge = ReadLevelFile(path, text);
    if (!tooLarge.empty())
        HV_LOG(L"level %s cannot be opened: %s\n") % file::PlayerFileName(path) % tooLarge;
    // The refused case still runs with an empty text, so the previous level is cleared either way.
    // A null check makes LoadDecorations open the picture folder itself.
    LoadLevelText(path, text, nullptr);
}

void NQMap::LoadLevelText(const std::wstring& path, const std::string& text, const CheckedLevel* checked)
{
    // Clearing first sets mLevelPath even if the text then fails to parse.
    ClearLevel(path);
    std::string picturePath;
    if (!ReadLevelText(text, picturePath))
    {
        // The old decoration set's spot frames point to the spots just deleted.
        delete mDecorationSet;
        mDecorationSet = new NQDecorationSet;
        mCheckedScenery.Release();
        return;
    }

    // Start gold: the budget with the bought start-gold bonus.
    const int32_t bonus = math::TruncateToInt32(float(mBudget) * mStartGoldFactor);
    mEconomy->mGold = AddToWallet(mEconomy->mGold, int64_t(mBudget) + bonus);
    mEconomy->mShownGold = mEconomy->mGold;

    delete mDecorationSet;
    mDecorationSet = new NQDecorationSet;
    // The spot pictures must be set before BuildSpotFrames reads them. BuySpot also reads index 0
    // later.
    for (int i = 0; i < NQDecorationSet::kSpotPictureCount; ++i)
        mDecorationSet->mSpotPictures[i] = NQResources::Instance()->FindFrame(L"nq/spots", L"", kSpotPictures[i]);
    LoadDecorations(picturePath, checked);
    // The decorations hold their pictures now: the check's go.
    mCheckedScenery.Release();
    BuildSpotFrames();
    // Spot frames and badges were appended after LoadDecorations sorted, so the whole list is
    // sorted again.
    std::stable_sort(mDecorationSet->mFrames.begin(), mDecorationSet->mFrames.end(), ByLayer);

    mScreenState = screen::kPlaying;
    ResetViewport();
}

void NQMap::ClearLevel(const std::wstring& path)
{
    // The ring goes before the towers it can point at are deleted.
    delete mContextMenu;
    mContextMenu = nullptr;
    if (mHud)
        mHud->RemoveSpellButtons();
    base::DeleteAll(*mHints);
    base::DeleteAll(*mSprites);
    // Without a HUD no buttons are added.
    for (int32_t slot = 0; mHud && slot < kSpellSlots; ++slot)
        mHud->AddSpellButton(slot);
    // These pointers would refer to objects deleted below.
    mArmedSpell = nullptr;
    mSelectedEnemy = nullptr;
    mSpawnRefused = false;
    mLevelPath = path;
    if (mWaveHints)
        mWaveHints->Clear();
    // Live enemies point to the entries of the waves: they go first.
    base::DeleteAll(mWaveManager->mEnemies);
    // The active list is emptied without deleting its entries. The waves themselves are deleted
    // from mWaves on the next line.
    mWaveManager->mActiveWaves.clear();
    base::DeleteAll(mWaveManager->mWaves);
    base::DeleteAll(mModifiers);
    base::DeleteAll(mTowers);
    base::DeleteAll(*mSpots);
    base::DeleteAll(*mHints);
    base::DeleteAll(*mSprites);
    base::DeleteAll(*mFxAnchors);
    base::DeleteAll(mDepthEffects);
    base::DeleteAll(mEffects);
    base::DeleteAll(mParticles);
}

void NQMap::ClearRoads()
{
    // The lane paths are keyed by the links.
    base::DeleteAll(*mLanePaths);
    // Runs both when parsing fails and before new points and links are read, so roads of two
    // levels never mix.
    base::DeleteAll(*mLinks);
    base::DeleteAll(*mPoints);
}

bool NQMap::ReadLevelText(const std::string& text, std::string& picturePath)
{
    tinyxml2::XMLDocument document;
    if (!xml::ParseBounded(document, text))
    {
        // Only the roads and budget are reset here. The spots were already deleted by ClearLevel,
        // and the waves stay untouched.
        ClearRoads();
        mBudget = 0;
        return false;
    }
    // Without a map root every section is null. The level then has budget 0, no roads and no
    // spots, and the picture path is just the data folder, yet reading still returns true.
    const tinyxml2::XMLElement* root = document.FirstChildElement("map");
    const auto section = [root](const char* name) { return root ? root->FirstChildElement(name) : nullptr; };

    mBudget = ReadBudget(section("budget"));

    // The budget is read before the roads are cleared; a missing budget gives 0.
    ClearRoads();
    if (const tinyxml2::XMLElement* points = section("points"))
        for (const tinyxml2::XMLElement* e = points->FirstChildElement(); e; e = e->NextSiblingElement())
            mPoints->push_back(new NQPoint(e));
    if (const tinyxml2::XMLElement* links = section("links"))
        for (const tinyxml2::XMLElement* e = links->FirstChildElement(); e; e = e->NextSiblingElement())
            mLinks->push_back(new NQLink(e));

    // Empty already when the whole file loads; the reading steps also run alone.
    base::DeleteAll(*mSpots);
    LoadSpots(section("spots"));
    mWaveManager->LoadWaves(section("waves"));
    picturePath = PicturePath(section("li"));
    return true;
}

void NQMap::LoadSpots(const tinyxml2::XMLElement* spots)
{
    // A missing spots section leaves mSpots as it is.
    if (!spots)
        return;
    for (const tinyxml2::XMLElement* e = spots->FirstChildElement("spot"); e; e = e->NextSiblingElement())
        mSpots->push_back(new NQSpot(e));
}

namespace
{
// The folder of the layered picture beside the level picture's path.
std::wstring PictureFolder(const std::string& picturePath)
{
    // The directory part of the picture path, with no trailing separator, names the container
    // opened for the scenery.
    return base::StripTrailingSeparators(base::GetRelativeDirectory(base::ToWide(picturePath, 1)));
}
} // namespace

std::wstring NQMap::SceneryFolder(const std::string& text)
{
    // Parses the text separately from ReadLevelText, so it can be asked before any level is
    // loaded. A parse failure gives an empty folder.
    tinyxml2::XMLDocument document;
    if (!xml::ParseBounded(document, text))
        return std::wstring();
    const tinyxml2::XMLElement* root = document.FirstChildElement("map");
    const std::string picture = PicturePath(root ? root->FirstChildElement("li") : nullptr);
    // A level that names no picture has no scenery, not the data folder's.
    if (picture == kDataFolder)
        return std::wstring();
    return PictureFolder(picture);
}

void NQMap::LoadDecorations(const std::string& picturePath, const CheckedLevel* checked)
{
    // The list the check judged, never read again: one changed since would
    // draw what no check saw, or nothing.
    std::unique_ptr<file::ImageContainer> opened;
    if (!checked)
        opened.reset(file::FileManager::Instance()->OpenImageContainer(PictureFolder(picturePath)));
    // With a check, its scenery is used even when null, which leaves the level with no decorations
    // and no anchors. The container opened here is freed on return, after every picture has been
    // loaded.
    file::ImageContainer* container = checked ? checked->scenery.get() : opened.get();
    if (!container)
        return;
    framework::GameApplication* application = framework::GameApplication::Current();
    // Only the top-level layers become decorations. The layers of the fx group become anchors
    // instead.
    for (const base::ImageInfo* layer : ListLayers(*container, L""))
    {
        NQFrameEntry* frame = new NQFrameEntry;
        // The frame is marked as owning its picture even when LoadImage returns null.
        frame->mOwnsPicture = 1;
        frame->mShown = 1;
        frame->mName = layer->name;
        frame->mRect[0] = layer->x;
        frame->mRect[1] = layer->y;
        frame->mRect[2] = layer->w;
        frame->mRect[3] = layer->h;
        frame->mLayerIndex = layer->index;
        frame->mPicture = application ? application->LoadImage(layer->name, container) : nullptr;
        // Depth is the layer's bottom edge: a layer at y 100 and 40 high has depth 140.
        frame->mDepth = layer->y + layer->h;
        mDecorationSet->mFrames.push_back(frame);
    }
    LoadFxAnchors(container);
    std::stable_sort(mDecorationSet->mFrames.begin(), mDecorationSet->mFrames.end(), ByLayer);
}

void NQMap::LoadFxAnchors(file::ImageContainer* container)
{
    for (const base::ImageInfo* layer : ListLayers(*container, L"fx"))
    {
        NQFxAnchor* anchor = new NQFxAnchor;
        // Episode 0 gets "tr1" and episode 1 gets "bird". Every other episode gets an empty name,
        // hence a period of 0, and the anchor is marked single.
        if (mEpisode == 0)
            anchor->mEffectName = "tr1";
        else if (mEpisode == 1)
            anchor->mEffectName = "bird";
        anchor->mPeriod = anchor->mEffectName.empty() ? 0.0f : kAnchorPeriod;
        anchor->mX = layer->x;
        anchor->mY = layer->y;
        anchor->mSingle = anchor->mPeriod == 0.0f ? 1 : 0;
        anchor->mFirstDelay = kAnchorFirstDelay + kAnchorDelaySpread * math::Random(0);
        mFxAnchors->push_back(anchor);
    }
}

void NQMap::BuildSpotFrames()
{
    for (size_t i = 0; i < mSpots->size(); ++i)
    {
        NQSpot* spot = (*mSpots)[i];
        NQFrameEntry* frame = new NQFrameEntry;
        // Progress stores owned spots by this index-based name together with the episode and
        // level. Reordering the spots in a level file therefore changes which spots count as
        // owned.
        frame->mName = L"#" + std::to_wstring(i);
        frame->mLayerIndex = kSpotFrameLayer;
        frame->mSpot = spot;

        NQFrameEntry* picture = nullptr;
        if (mProgress && mProgress->IsSpotOwned(frame->mName, mEpisode, mLevel))
        {
            // An owned spot shows picture 0 whatever its type. A type outside 0 to 2 gets no
            // picture and is logged.
            picture = mDecorationSet->mSpotPictures[0];
            spot->mOwned = true;
        }
        else if (spot->mType >= 0 && spot->mType < NQDecorationSet::kSpotPictureCount)
            picture = mDecorationSet->mSpotPictures[spot->mType];
        frame->mPicture = picture ? picture->mPicture : nullptr;
        if (!frame->mPicture)
            HV_LOG(L"spot %d: no picture for type %d\n") % int32_t(i) % spot->mType;
        // A spot without picture keeps a zero-size frame at its centre: it still answers clicks.
        const float width = frame->mPicture ? float(frame->mPicture->GetWidth()) : 0.0f;
        const float height = frame->mPicture ? float(frame->mPicture->GetHeight()) : 0.0f;
        // A spot at (200,150) with a 64x48 picture gets the rectangle (168,126,64,48). Without a
        // picture it gets (200,150,0,0).
        frame->mRect[0] = std::trunc(spot->mX - width / 2.0f);
        frame->mRect[1] = std::trunc(spot->mY - height / 2.0f);
        frame->mRect[2] = width;
        frame->mRect[3] = height;
        mDecorationSet->mSpotFrames.push_back(frame);
        // The frame goes into both lists: the spot list serves spot lookups, and the full list
        // serves sorting and drawing.
        mDecorationSet->mFrames.push_back(frame);

        // Badges are placed from the finished rectangle. The start tower is then built on the
        // frame.
        AddSpotBadges(spot, frame);
        BuildStartTower(spot, frame);
    }
}

void NQMap::AddSpotBadges(NQSpot* spot, NQFrameEntry* frame)
{
    std::vector<NQFrameEntry*> badges;
    const float radius = spot->mParams->GetFloat("radius_mult");
    // A multiplier of exactly 1 adds no badge. Below 1 adds the lowered badge and above 1 the
    // raised one, so a spot has at most three badges.
    if (radius < 1.0f)
        badges.push_back(NewBadge(FindPicture(L"nq/ui", L"ui/radius_unboost"), false));
    else if (radius > 1.0f)
        badges.push_back(NewBadge(FindPicture(L"nq/ui", L"ui/radius_boost"), false));
    const float damage = spot->mParams->GetFloat("damage_mult");
    if (damage < 1.0f)
        badges.push_back(NewBadge(FindPicture(L"nq/ui", L"ui/power_unboost"), false));
    else if (damage > 1.0f)
        badges.push_back(NewBadge(FindPicture(L"nq/ui", L"ui/power_boost"), false));
    if (spot->mParams->GetFloat("income_mult") != 1.0f)
    {
        framework::GameApplication* application = framework::GameApplication::Current();
        badges.push_back(NewBadge(application ? application->LoadImage(kIncomePicture, nullptr) : nullptr, true));
    }

    // The row is centred. Three badges under a centre of 200 get x values of 167, 200 and 233. A
    // single badge sits at the centre.
    const int32_t gaps = std::max<int32_t>(0, int32_t(badges.size()) - 1);
    const float centerX = frame->mRect[0] + frame->mRect[2] * 0.5f;
    const float y = frame->mRect[1] + frame->mRect[3] * 0.5f + kBadgeDrop;
    for (size_t k = 0; k < badges.size(); ++k)
    {
        NQFrameEntry* badge = badges[k];
        if (!badge->mPicture)
            HV_LOG(L"spot %s: a badge picture is missing\n") % frame->mName;
        // Zero size: the drawing centres a frame on its rectangle's centre.
        badge->mRect[0] = std::trunc(centerX - float(gaps) * kBadgeSpacing * 0.5f + float(k) * kBadgeSpacing);
        badge->mRect[1] = y;
        badge->mDepth = y + kBadgeDepthOffset;
        mDecorationSet->mFrames.push_back(badge);
        spot->mBadges.push_back(badge);
    }
}

void NQMap::BuildStartTower(NQSpot* spot, NQFrameEntry* frame)
{
    // The value is truncated, and 0 means no start tower.
    const int32_t id = math::TruncateToInt32(spot->mParams->GetFloat("tower_id"));
    if (id == 0)
        return;
    NQUnitProto* proto = mUnitDatabase ? mUnitDatabase->FindProto(id) : nullptr;
    if (!proto)
    {
        // The spot stays empty for the player to build on; the level file is named.
        file::LogDamagedDataFile(mLevelPath, L"spot " + frame->mName + L" names tower " + std::to_wstring(id) +
                                                 L", which no sheet has: its spot is left empty");
        return;
    }
    // Credit exactly what BuildTower takes: the cost with the bought upgrades.
    NQUnitProto* upgraded = CreateUpgradedProto(id);
    // A null upgraded prototype credits 0.
    const int32_t price = upgraded ? math::TruncateToInt32(upgraded->cost) : 0;
    delete upgraded;
    // The gold is credited before BuildTower takes it, so the start tower costs the player
    // nothing. The HUD text is refreshed before the build.
    mEconomy->mGold = AddToWallet(mEconomy->mGold, price);
    if (mHud)
        mHud->UpdateGoldText();
    BuildTower(proto, frame);
}
