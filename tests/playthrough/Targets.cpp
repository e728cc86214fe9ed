/*
 * Turns live game objects into tap points and screenshot probes for the scripted runs. Each Target
 * factory returns a lambda that reads the current map or window through Driver each time it is
 * called, so a point is worked out afresh on every try and is empty while its object is missing.
 * Level positions reach logical screen coordinates through ToLogical (x * zoom + view offset).
 * Cover rectangles go the other way and are divided back into level units before probes are
 * picked. Ring targets and RingChoiceProbes place items by the same angle-and-radius formula, and
 * both wait for the fully open state.
 */
#include "Targets.h"

#include "Framework/Layer/ImageLayer.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUpgradePlate.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/NQPathSample.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "RunSteps.h"

#include <tinyxml2.h>

#include <cmath>
#include <filesystem>

namespace playthrough
{
namespace
{
// Empty for a null or hidden button; otherwise the middle of its x, y, width, height rectangle, so
// {100, 40, 60, 20} gives (130, 50).
std::optional<Point> ButtonCentre(const NQButtonFrame* button)
{
    if (!button || !button->mShown)
        return std::nullopt;
    return Point{button->mRect[0] + button->mRect[2] * 0.5f, button->mRect[1] + button->mRect[3] * 0.5f};
}

// The level's units to logical: the inverse of the map's pointer mapping.
std::optional<Point> ToLogical(Point level)
{
    const NQMap* map = Driver::Map();
    if (!map)
        return std::nullopt;
    // With zoom 2 and offset (10, 0), level point (50, 30) lands at logical (110, 60).
    return Point{level.x * map->mZoom + map->mViewOffsetX, level.y * map->mZoom + map->mViewOffsetY};
}
// Where a player taps a thing of the level: nowhere while a fading ring still
// draws one of its items over it (such a press acts on nothing), so a tap
// waits for the fade to end, as the player's eyes would.
std::optional<Point> TapPoint(Point level)
{
    const NQMap* map = Driver::Map();
    const NQContextMenu* ring = map ? map->mContextMenu : nullptr;
    // ItemIndexAt receives the level point truncated to ints. Any hit on a closing ring's item
    // suppresses the tap entirely rather than moving it.
    if (ring && ring->mActive && ring->mState == NQContextMenu::kClosing &&
        ring->ItemIndexAt(int(std::trunc(level.x)), int(std::trunc(level.y))) >= 0)
        return std::nullopt;
    return ToLogical(level);
}
// The level's content: its picture folder and the layer under everything.
constexpr const char* kLevelBackLayer = "bg";
// The minimum distance, in level units, between a probe and any road sample, spot, tower, enemy or
// drop; it is passed to LayoutProbes.
constexpr float kKeepAwayDistance = 80.0f;
// Everything of the screen outside the logical 1024 x 768.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// Large enough that the edge strips in LevelProbes reach well past the view: the left strip spans
// x from -4096 to 0, the top one y from -4096 to 0.
constexpr float kFar = 4096.0f;
// The ring's items and prices reach this far beyond its radius.
constexpr float kRingMargin = 80.0f;
// The ring's pictures, and the extent of what it draws over a choice's picture.
constexpr const char* kRingPictureFolder = "nq/data/ui_parts/";
// Half the side of the square cover over a choice's star mark, making it 32 by 32 level units.
constexpr float kRingMarkHalf = 16.0f;
// The ability badges, 24 across, stand 35 from the item's centre, below it.
constexpr float kRingAbilityTop = 20.0f;

// Appends one cover per layer of the named layout, in the layout's own logical coordinates;
// appends nothing when ReadLayout yields no layers.
void AddLayoutRects(const std::string& root, const std::string& image, std::vector<Rect>& out)
{
    for (const LayoutLayer& layer : ReadLayout(root, image))
        out.push_back(layer.rect);
}

// The folder of the level's layered picture, as its file names it.
std::string LevelPictureFolder(const std::string& root, const NQMap& map)
{
    std::string levelFile;
    // Each wide character is narrowed by a plain cast, one char per character.
    for (wchar_t c : map.mLevelPath)
        levelFile += char(c);
    tinyxml2::XMLDocument document;
    if (document.LoadFile((std::filesystem::path(root) / levelFile).string().c_str()) != tinyxml2::XML_SUCCESS)
        return {};
    const tinyxml2::XMLElement* top = document.FirstChildElement("map");
    const tinyxml2::XMLElement* picture = top ? top->FirstChildElement("li") : nullptr;
    const char* text = picture ? picture->GetText() : nullptr;
    if (!text)
        return {};
    // The file names the picture itself; its layout is the folder of that name's parent.
    const std::string path = text;
    const size_t slash = path.rfind('/');
    // Keeps everything before the last slash, so "a/b/pic.png" gives "a/b". A name with no slash,
    // an unreadable file or a missing li element all give empty, and LevelProbes then returns no
    // probes.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

Target WindowButton(const std::wstring& name)
{
    // The name is captured by value, so the lambda outlives the caller's string. The top window is
    // looked up on every call, so a window that opens later is found.
    return [name]() -> std::optional<Point> {
        const HUDWindow* window = TopWindow();
        return window ? ButtonCentre(window->FindButton(name)) : std::nullopt;
    };
}

Target HudButton(const std::wstring& name)
{
    return [name]() -> std::optional<Point> {
        const NQMap* map = Driver::Map();
        return map && HUD::Of(map) ? ButtonCentre(HUD::Of(map)->FindButton(name)) : std::nullopt;
    };
}

Target LevelPoint(Point level)
{
    return [level] { return TapPoint(level); };
}

bool SpotCentre(int index, Point& out)
{
    const NQMap* map = Driver::Map();
    // Rejects a missing map or spot list and any index outside it, so Spot and TowerOnSpot can
    // take the -1 a run stores before it has chosen a spot.
    if (!map || !map->mSpots || index < 0 || index >= int(map->mSpots->size()))
        return false;
    const NQSpot* spot = (*map->mSpots)[size_t(index)];
    out = {spot->mX, spot->mY};
    return true;
}

Target Spot(int index)
{
    return [index]() -> std::optional<Point> {
        Point centre;
        return SpotCentre(index, centre) ? TapPoint(centre) : std::nullopt;
    };
}

NQTower* FindTowerOnSpot(int index)
{
    const NQMap* map = Driver::Map();
    if (!map || !map->mSpots || index < 0 || index >= int(map->mSpots->size()))
        return nullptr;
    const NQSpot* spot = (*map->mSpots)[size_t(index)];
    // Matches by the identity of the spot object the tower's frame points at; the first such tower
    // in the map's list wins.
    for (NQTower* tower : map->mTowers)
        if (tower->mSpotFrame && tower->mSpotFrame->mSpot == spot)
            return tower;
    return nullptr;
}

Target TowerOnSpot(int index)
{
    return [index]() -> std::optional<Point> {
        const NQTower* tower = FindTowerOnSpot(index);
        return tower ? TapPoint({tower->mX, tower->mY}) : std::nullopt;
    };
}

Target LyingDrop()
{
    return []() -> std::optional<Point> {
        const NQMap* map = Driver::Map();
        if (!map || !map->mDrops)
            return std::nullopt;
        // Drops in any other state are skipped; the first lying drop in list order is tapped.
        for (const NQTowerSpecial* drop : *map->mDrops)
            if (drop->mState == NQTowerSpecial::kLying)
                return TapPoint({drop->mX, drop->mY});
        return std::nullopt;
    };
}

bool RingOpen()
{
    const NQMap* map = Driver::Map();
    // A growing ring counts as open; only a closing or inactive ring does not.
    return map && map->mContextMenu && map->mContextMenu->mActive &&
           map->mContextMenu->mState != NQContextMenu::kClosing;
}

NQContextMenuItem* FindRingItem(int32_t key)
{
    if (!RingOpen())
        return nullptr;
    // When several items share a key, the first one is returned.
    for (NQContextMenuItem* item : Driver::Map()->mContextMenu->mItems)
        if (item->mKey == key)
            return item;
    return nullptr;
}

std::vector<Probe> RingChoiceProbes(const std::string& layoutRoot,
                                    const std::function<std::string(int32_t)>& iconFrame)
{
    const NQMap* map = Driver::Map();
    const NQContextMenu* ring = RingOpen() ? map->mContextMenu : nullptr;
    // Empty unless the ring has finished opening, the same state RingItem requires before it
    // offers a point.
    if (!ring || ring->mState != NQContextMenu::kOpen)
        return {};
    std::vector<Rect> screenCovers;
    // These screen covers are in logical units; they are converted to level units for each item
    // below.
    AddLayoutRects(layoutRoot, "nq/ui", screenCovers);
    AddLayoutRects(layoutRoot, "nq/data/tutorial", screenCovers);
    AddLayoutRects(layoutRoot, "nq/data/tutorial/skip", screenCovers);
    std::vector<Probe> probes;
    // Every price where the ring draws it.
    std::vector<Rect> prices;
    for (const NQContextMenu::Placement& place : ring->Layout(1.0f))
    {
        const ringlayout::Box& box = place.label.box;
        if (!box.IsEmpty())
            prices.push_back({box.left, box.top, box.right - box.left, box.bottom - box.top});
    }
    for (const NQContextMenuItem* item : ring->mItems)
    {
        // An item gets no probes when it has no prototype, when iconFrame gives no frame name, or
        // when its picture fails to load.
        const std::string frame = item->mProto ? iconFrame(item->mProto->id) : std::string();
        Picture picture;
        if (frame.empty() || !LoadContentPicture(layoutRoot + "/" + kRingPictureFolder + frame, picture))
            continue;
        // Where the ring draws the item when fully open, in the level's units.
        const float a = item->mAngle * NQContextMenu::kPi / 180.0f;
        const float reach = NQContextMenu::kRadius * ring->GetScale();
        const float px = ring->mCenterX + std::sin(a) * reach;
        // The angle is in degrees. At 0 the item lies along +y from the centre (sin 0 = 0, cos 0 =
        // 1), and at 90 along +x: with reach 100, an item at 90 degrees sits at (centreX + 100,
        // centreY).
        const float py = ring->mCenterY + std::cos(a) * reach;
        const float w = float(picture.width);
        const float h = float(picture.height);
        std::vector<Rect> covers = prices;
        covers.insert(covers.end(), {
            // The star mark on the right rim.
            {px + w / 2.0f - kRingMarkHalf, py - kRingMarkHalf, 2.0f * kRingMarkHalf, 2.0f * kRingMarkHalf},
            // The ability icons fanning out below.
            {px - w / 2.0f, py + kRingAbilityTop, w, h},
        });
        for (const Rect& cover : screenCovers)
            covers.push_back({(cover.x - map->mViewOffsetX) / map->mZoom, (cover.y - map->mViewOffsetY) / map->mZoom,
                              cover.width / map->mZoom, cover.height / map->mZoom});
        ProbeSource source;
        source.placed = {px - w / 2.0f, py - h / 2.0f, w, h};
        source.picture = &picture;
        source.covers = covers;
        for (Probe probe : SelectProbes(source))
        {
            // The squares are in the level's units; the screenshot is compared in logical ones.
            probe.logical = *ToLogical(probe.logical);
            probes.push_back(probe);
        }
    }
    return probes;
}

Target ShopBuyButton(int index)
{
    return [index]() -> std::optional<Point> {
        // Any other window on top, or none at all, gives no point.
        auto* shop = dynamic_cast<HUDShopWindow*>(TopWindow());
        if (!shop || index < 0 || index >= int(shop->mPlates.size()))
            return std::nullopt;
        const HUDUpgradePlate* plate = shop->mPlates[size_t(index)];
        // A completed plate, or one missing its active buy layer or its button, offers nothing to
        // tap.
        if (plate->mComplete || !plate->mBuyActive || !plate->mBuyButton)
            return std::nullopt;
        // Where the plate's hit test looks for its buy button.
        const layer::Layer* list = plate->mPlate->GetParent();
        const float listX = list ? list->mPosition.x : 0.0f;
        const float listY = list ? list->mPosition.y : 0.0f;
        // The button and active-layer offsets are summed and truncated before the plate and list
        // positions are added, which matches where the plate's hit test looks. A missing parent
        // list adds nothing.
        const float left = std::trunc(plate->mBuyButton->mPosition.x + plate->mBuyActive->mPosition.x) +
                           plate->mPlate->mPosition.x + listX;
        const float top = std::trunc(plate->mBuyButton->mPosition.y + plate->mBuyActive->mPosition.y) + listY +
                          plate->mPlate->mPosition.y;
        return Point{left + plate->mBuyActive->GetWidth() * 0.5f, top + plate->mBuyActive->GetHeight() * 0.5f};
    };
}

std::vector<Probe> LevelProbes(const std::string& layoutRoot, std::vector<Rect> covers)
{
    const NQMap* map = Driver::Map();
    if (!map)
        return {};
    const std::string folder = LevelPictureFolder(layoutRoot, *map);
    if (folder.empty())
        return {};
    AddLayoutRects(layoutRoot, "nq/ui", covers);
    AddLayoutRects(layoutRoot, "nq/data/tutorial", covers);
    AddLayoutRects(layoutRoot, "nq/data/tutorial/skip", covers);
    // Four strips cover everything left of x 0, right of x 1024, above y 0 and below y 768, so no
    // probe falls off the logical screen.
    covers.push_back({-kFar, -kFar, kFar, 2.0f * kFar});
    covers.push_back({kScreenWidth, -kFar, kFar, 2.0f * kFar});
    covers.push_back({-kFar, -kFar, 2.0f * kFar, kFar});
    covers.push_back({-kFar, kScreenHeight, 2.0f * kFar, kFar});
    // The covers so far are on the screen; the picture lies in the level's units.
    for (Rect& cover : covers)
        cover = {(cover.x - map->mViewOffsetX) / map->mZoom, (cover.y - map->mViewOffsetY) / map->mZoom,
                 cover.width / map->mZoom, cover.height / map->mZoom};
    if (const NQContextMenu* ring = RingOpen() ? map->mContextMenu : nullptr)
    {
        // A growing ring is covered too: the square spans the ring's scaled radius plus 80 on each
        // side of its centre.
        const float reach = NQContextMenu::kRadius * ring->GetScale() + kRingMargin;
        covers.push_back({ring->mCenterX - reach, ring->mCenterY - reach, 2.0f * reach, 2.0f * reach});
        // The prices stand outward of their items, beyond that square.
        for (const NQContextMenu::Placement& place : ring->Layout(1.0f))
        {
            const ringlayout::Box& box = place.label.box;
            covers.push_back({box.left, box.top, box.right - box.left, box.bottom - box.top});
        }
    }

    // These are the points a probe must keep kKeepAwayDistance from: every lane sample of every
    // road, plus spots, towers, enemies and drops.
    std::vector<Point> away;
    if (map->mLanePaths)
        for (const NQLinkLanes* lanes : *map->mLanePaths)
            for (const auto& [offset, samples] : lanes->mLanes)
                for (const NQPathSample* sample : samples)
                    away.push_back({sample->x, sample->y});
    if (map->mSpots)
        for (const NQSpot* spot : *map->mSpots)
            away.push_back({spot->mX, spot->mY});
    for (const NQTower* tower : map->mTowers)
        away.push_back({tower->mX, tower->mY});
    if (map->mWaveManager)
        for (const NQEnemy* enemy : map->mWaveManager->mEnemies)
            away.push_back({enemy->mX, enemy->mY});
    if (map->mDrops)
        for (const NQTowerSpecial* drop : *map->mDrops)
            away.push_back({drop->mX, drop->mY});
    std::vector<Probe> probes =
        LayoutProbes(layoutRoot, folder, kLevelBackLayer, covers, away, kKeepAwayDistance);
    // LayoutProbes works in level units, so each probe is mapped back to logical for the
    // screenshot comparison.
    for (Probe& probe : probes)
        probe.logical = {probe.logical.x * map->mZoom + map->mViewOffsetX,
                         probe.logical.y * map->mZoom + map->mViewOffsetY};
    return probes;
}

Target RingItem(int32_t key)
{
    return [key]() -> std::optional<Point> {
        const NQContextMenuItem* item = FindRingItem(key);
        const NQContextMenu* ring = RingOpen() ? Driver::Map()->mContextMenu : nullptr;
        // Choices are taken only once the ring has grown; its drawing places the items.
        if (!item || ring->mState != NQContextMenu::kOpen)
            return std::nullopt;
        const float angle = item->mAngle * NQContextMenu::kPi / 180.0f;
        const float reach = NQContextMenu::kRadius * ring->GetScale();
        return ToLogical({ring->mCenterX + std::sin(angle) * reach, ring->mCenterY + std::cos(angle) * reach});
    };
}
} // namespace playthrough
