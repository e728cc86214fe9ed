// The context ring of a shipped level on the shipped sheets and pictures:
// wherever a ring stands (on each spot of every level, at each border, beside
// each of the level's panels), whatever it offers (one to five items) and
// whichever wave markers are shown, a press on the centre of a drawn picture
// acts on the choice that picture shows, on nothing else, and takes the price
// its label reads; each label stands nearest its own picture by a clear
// margin, within the screen, and no part of the ring lies over a marker. The
// pictures and labels are read back from the drawing.
#include "BuiltContentFixture.h"
#include "DataRootFixture.h"
#include "MapTap.h"
#include "QuadRecorder.h"
#include "ShippedLevels.h"

#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Render/Texture.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Hud/HUD.h"
#include "Game/Level/FindUiPicture.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/TextRim.h"
#include "Game/Units/DrawCentred.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using gametest::RecordedQuad;

constexpr int kNormalMode = 1;
// Frostbriar 1, where a ring above the spell bar was met building the wrong hut.
constexpr int kFrostbriar = 2;
constexpr int kFirstLevel = 0;

constexpr int kDart = 10000;
constexpr int kCannon = 20000;
constexpr int kArtillery = 30000;
constexpr int kSupport = 40000;

constexpr float kPlentyGold = 100000.0f;
constexpr int kPlentyGems = 1000;
constexpr int kSpotGold = 30;
constexpr int kSpotGems = 5;
// Seconds past the opening fade.
constexpr float kOpened = 0.25f;

// The design screen and the band a spot may lie in (below the top panel,
// above the bottom strip).
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
constexpr float kPlayTop = 60.0f;
constexpr float kPlayBottom = 704.0f;
// A spot's centre keeps this far from what it stands beside.
constexpr float kBeside = 45.0f;
// A label is read as the price of the picture nearest to it: another one
// must lie at least this much further away.
constexpr float kClearMargin = 4.0f;
// A ring's nearest item stands no further than this from its spot's
// centre: a border ring's radius and a picture's width.
constexpr float kBesideReach = 168.0f;
// The faults listed in a failure.
constexpr size_t kListedFaults = 40;

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

float Distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string Describe(Point p)
{
    return "(" + std::to_string(int(std::lround(p.x))) + ", " + std::to_string(int(std::lround(p.y))) + ")";
}

struct Rect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    // Within rounding.
    bool Contains(const Rect& r) const
    {
        constexpr float kRounding = 0.5f;
        return r.left >= left - kRounding && r.right <= right + kRounding && r.top >= top - kRounding &&
               r.bottom <= bottom + kRounding;
    }
    // Shared edges and rounding do not count.
    bool Overlaps(const Rect& r) const
    {
        constexpr float kTouch = 0.5f;
        return left < r.right - kTouch && r.left < right - kTouch && top < r.bottom - kTouch && r.top < bottom - kTouch;
    }
};

// The area every screen shape shows: the design screen, letterboxed at 5:4,
// pillarboxed or stretched beyond 16:9.
constexpr Rect kShownArea{0.0f, 0.0f, kScreenWidth, kScreenHeight};

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(int(std::lround(r.left))) + ", " + std::to_string(int(std::lround(r.top))) + ")-(" +
           std::to_string(int(std::lround(r.right))) + ", " + std::to_string(int(std::lround(r.bottom))) + ")";
}

Rect BoundsOf(const RecordedQuad& q)
{
    return Rect{*std::min_element(q.x, q.x + 4), *std::min_element(q.y, q.y + 4), *std::max_element(q.x, q.x + 4),
                *std::max_element(q.y, q.y + 4)};
}

// What tells one picture from another in a drawing: its texture and the
// part of it drawn.
struct Signature
{
    const render::Texture* texture = nullptr;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;

    static Signature Of(const RecordedQuad& q)
    {
        return Signature{q.texture, *std::min_element(q.u, q.u + 4), *std::min_element(q.v, q.v + 4),
                         *std::max_element(q.u, q.u + 4), *std::max_element(q.v, q.v + 4)};
    }
    bool operator==(const Signature& o) const
    {
        constexpr float kSame = 1e-4f;
        return texture && texture == o.texture && std::abs(u0 - o.u0) < kSame && std::abs(v0 - o.v0) < kSame &&
               std::abs(u1 - o.u1) < kSame && std::abs(v1 - o.v1) < kSame;
    }
};

// A choice as the player sees it: its picture and the star mark on it.
struct Look
{
    std::string picture;
    std::string mark;

    bool operator==(const Look& o) const { return picture == o.picture && mark == o.mark; }
    std::string Describe() const { return mark.empty() ? picture : picture + "+" + mark; }
};

// One drawn item: its look, where its picture stands, and its label.
struct DrawnItem
{
    Look look;
    Point centre;
    Rect picture;
    float markX = 0.0f;
    std::wstring label;
    Point labelCentre;
    Rect labelBox;
};

// The gold and gems a label reads: "$150", "#5", "$30; #5".
void ReadPrice(const std::wstring& label, int& gold, int& gems)
{
    gold = 0;
    gems = 0;
    int* into = nullptr;
    for (wchar_t c : label)
    {
        if (c == L'$')
            into = &gold;
        else if (c == L'#')
            into = &gems;
        else if (c >= L'0' && c <= L'9' && into)
            *into = *into * 10 + int(c - L'0');
        else
            into = nullptr;
    }
}

// One ring to open: what stands on the spot and what the ring offers.
struct RingCase
{
    const char* name;
    // The ids the unlock table lets the ring offer.
    std::vector<int> unlocked;
    // 0: an open spot (build ring); -1: a spot still to buy; else the tower built there.
    int tower;
    // In-place upgrades bought, then branch levels taken, before the ring opens.
    int tiers;
    std::vector<int> levels;
    size_t items;
};

const std::vector<RingCase>& RingCases()
{
    static const std::vector<RingCase> cases = {
        {"buy", {-1}, -1, 0, {}, 1},
        {"build one", {kDart}, 0, 0, {}, 1},
        {"build two", {kDart, kArtillery}, 0, 0, {}, 2},
        {"in place", {-1}, kCannon, 0, {}, 2},
        {"build three", {kDart, kCannon, kSupport}, 0, 0, {}, 3},
        {"branches", {-1}, kDart, 0, {1, 2}, 3},
        {"build four", {-1}, 0, 0, {}, 4},
        {"two levels up", {-1}, kDart, 0, {1}, 4},
        {"every choice", {-1}, kDart, 0, {}, 5},
        {"after in place", {-1}, kCannon, 2, {}, 5},
    };
    return cases;
}

class ShippedRingTest : public contenttest::BuiltContentTest
{
protected:
    // Starts the level with the first spot as the one the rings open on.
    void StartOn(int mode, int episode, int level)
    {
        StartBattle(mode, episode, level);
        ASSERT_NE(map, nullptr);
        // The labels' font, as the root board loads it.
        if (!font)
            font = gametest::LoadFixtureFont(L"nq/data/fonts/main_42_3", application->mRender);
        ASSERT_TRUE(font) << "no price font";
        ASSERT_FALSE(map->mDecorationSet->mSpotFrames.empty());
        spot = map->mDecorationSet->mSpotFrames.front();
        ASSERT_NE(spot->mSpot, nullptr);
        pictures.clear();
        marks.clear();
        signs.clear();
        LearnPictures();
    }

    void TearDown() override
    {
        font.Reset();
        BuiltContentTest::TearDown();
    }

    // The drawn signature of each picture a ring item can show.
    void LearnPictures()
    {
        const auto learn = [&](render::Image* image, const std::string& name, std::vector<Named>& into) {
            ASSERT_NE(image, nullptr) << name;
            const std::vector<RecordedQuad> quads =
                Recorder()->Record([&](render::Graphics* g) { DrawCentred(g, image, 0.0f, 0.0f); });
            ASSERT_EQ(quads.size(), 1u) << name;
            into.push_back(Named{Signature::Of(quads[0]), name});
        };
        for (const auto& [id, icon] : map->mTowerIcons)
            learn(icon, "tower " + std::to_string(id), pictures);
        learn(map->mSellPicture, "sell", pictures);
        learn(map->mBuyPicture, "buy", pictures);
        learn(map->mLevel2Mark, "star", marks);
        learn(map->mLevel3Mark, "two stars", marks);
        learn(FindUiPicture(L"ui/context_money"), "$", signs);
        learn(FindUiPicture(L"ui/context_gem"), "#", signs);
        // Several ids share a picture: the first name stands for it.
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (pictures[i].signature == pictures[j].signature)
                    pictures[i].name = pictures[j].name;
    }

    struct Named
    {
        Signature signature;
        std::string name;
    };

    static const Named* Find(const std::vector<Named>& among, const RecordedQuad& q)
    {
        const Signature s = Signature::Of(q);
        for (const Named& named : among)
            if (named.signature == s)
                return &named;
        return nullptr;
    }

    // The picture the player sees for a prototype.
    Look LookOf(const NQUnitProto& proto) const
    {
        Look look;
        const auto icon = map->mTowerIcons.find(proto.id);
        if (icon != map->mTowerIcons.end())
            for (const Named& named : pictures)
                if (named.name.rfind("tower ", 0) == 0 && map->mTowerIcons.at(std::stoi(named.name.substr(6))) ==
                                                              icon->second)
                {
                    look.picture = named.name;
                    break;
                }
        look.mark = proto.stars == 1 ? "star" : proto.stars == 2 ? "two stars" : "";
        return look;
    }

    // The character a glyph quad of the label font shows; 0 when none.
    wchar_t GlyphOf(const RecordedQuad& q) const
    {
        auto* bm = dynamic_cast<render::BMFont*>(font.Get());
        if (!bm || !q.texture)
            return 0;
        for (size_t page = 0; page < bm->GetPageCount(); ++page)
        {
            const render::Image* picture = bm->GetPage(page);
            if (gametest::TextureOf(picture) != q.texture)
                continue;
            const float gx = *std::min_element(q.u, q.u + 4) * float(picture->GetWidth());
            const float gy = *std::min_element(q.v, q.v + 4) * float(picture->GetHeight());
            for (const auto& [code, glyph] : bm->GetGlyphs())
                if (glyph.page == page && glyph.width > 0.0f && std::abs(glyph.x - gx) < 0.5f &&
                    std::abs(glyph.y - gy) < 0.5f)
                    return wchar_t(code);
        }
        return 0;
    }

    static bool IsRim(const RecordedQuad& q)
    {
        return std::abs(q.color[0] - textrim::kColour[0]) < 0.01f &&
               std::abs(q.color[1] - textrim::kColour[1]) < 0.01f &&
               std::abs(q.color[2] - textrim::kColour[2]) < 0.01f;
    }

    // The items of the open ring as its drawing shows them, in drawing order:
    // every picture with its mark on the right rim, and the label drawn with it.
    std::vector<DrawnItem> ReadRing(std::string& trouble)
    {
        const std::vector<RecordedQuad> quads =
            Recorder()->Record([&](render::Graphics* g) { map->DrawContextMenu(g); });
        std::vector<DrawnItem> items;
        std::vector<std::pair<float, wchar_t>> text;
        Rect textBox;
        const auto endLabel = [&]() {
            if (items.empty() || text.empty())
                return;
            std::sort(text.begin(), text.end());
            for (const auto& [x, c] : text)
                items.back().label += c;
            items.back().labelCentre = Point{(textBox.left + textBox.right) * 0.5f, (textBox.top + textBox.bottom) * 0.5f};
            items.back().labelBox = textBox;
            text.clear();
        };
        for (const RecordedQuad& q : quads)
        {
            const Rect box = BoundsOf(q);
            const Point centre{(box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f};
            if (const Named* picture = Find(pictures, q))
            {
                endLabel();
                DrawnItem item;
                item.look.picture = picture->name;
                item.centre = centre;
                item.picture = box;
                item.markX = box.right;
                items.push_back(item);
                continue;
            }
            if (const Named* mark = Find(marks, q))
            {
                // On the right rim of the picture just drawn.
                if (!items.empty() && std::abs(centre.x - items.back().markX) < 1.0f &&
                    std::abs(centre.y - items.back().centre.y) < 1.0f)
                    items.back().look.mark = mark->name;
                else
                    trouble += "a mark at " + Describe(centre) + " beside no picture; ";
                continue;
            }
            if (IsRim(q))
                continue;
            wchar_t c = 0;
            if (const Named* sign = Find(signs, q))
                c = sign->name[0];
            else
                c = GlyphOf(q);
            if (!c)
                continue;
            if (text.empty())
                textBox = box;
            textBox = Rect{std::min(textBox.left, box.left), std::min(textBox.top, box.top),
                           std::max(textBox.right, box.right), std::max(textBox.bottom, box.bottom)};
            text.emplace_back(centre.x, c);
        }
        endLabel();
        return items;
    }

    // The play area's spot made the only one shown, centred on the point.
    void PlaceSpot(Point at)
    {
        for (NQFrameEntry* frame : map->mDecorationSet->mSpotFrames)
            frame->mShown = 0;
        spot->mRect[0] = at.x - spot->mRect[2] * 0.5f;
        spot->mRect[1] = at.y - spot->mRect[3] * 0.5f;
        spot->mShown = 1;
    }

    // The markers of the wave group that starts with wave `group` (none for
    // -1), as the wave manager puts them up when it starts that group.
    void ShowMarkers()
    {
        NQWaveManager* waves = map->mWaveManager;
        NQWaveHintStrip* strip = map->mWaveHints;
        ASSERT_NE(strip, nullptr);
        strip->Clear();
        if (group < 0 || !waves)
            return;
        waves->mActiveWaves.clear();
        waves->mNextWave = group;
        waves->mClock = 0.0f;
        waves->Update(0.0f);
    }

    std::vector<Rect> MarkerPictures() const
    {
        std::vector<Rect> boxes;
        for (const NQFrameEntry* hint : map->mWaveHints->mHints)
            boxes.push_back(Rect{hint->mRect[0], hint->mRect[1], hint->mRect[0] + hint->mRect[2],
                                 hint->mRect[1] + hint->mRect[3]});
        return boxes;
    }

    // The first wave of each group whose markers stand elsewhere than an
    // earlier group's.
    std::vector<int> MarkerGroups()
    {
        std::vector<int> groups;
        std::set<std::vector<float>> seen;
        for (size_t first = 0; first < map->mWaveManager->mWaves.size(); ++first)
        {
            group = int(first);
            ShowMarkers();
            std::vector<float> where;
            for (const Rect& r : MarkerPictures())
                where.insert(where.end(), {r.left, r.top, r.right, r.bottom});
            if (!where.empty() && seen.insert(where).second)
                groups.push_back(group);
        }
        return groups;
    }

    void Clear()
    {
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        while (!map->mTowers.empty())
            map->SellTower(map->mTowers.back());
        ShowMarkers();
        map->mScreenState = screen::kPlaying;
    }

    void Unlock(const std::vector<int>& ids)
    {
        std::string list;
        for (int id : ids)
            list += (list.empty() ? "" : ",") + std::to_string(id);
        delete map->mUnlockTable;
        map->mUnlockTable = new NQUnlockTable;
        map->mUnlockTable->Build(std::to_string(map->mEpisode) + ";" + std::to_string(map->mLevel) + ";" + list + "\n");
    }

    // Sets the case up on the spot at the point and opens its ring fully;
    // the tower of a tower ring, or null (also when it could not be built).
    NQTower* Open(const RingCase& c, Point at)
    {
        Clear();
        if (moveSpot)
            PlaceSpot(at);
        else
            spot->mShown = 1;
        Unlock(c.unlocked);
        Economy().mGold = int32_t(kPlentyGold);
        Economy().mGems = kPlentyGems;
        NQSpot* s = spot->mSpot;
        s->mOwned = c.tower != -1;
        s->mGoldPrice = c.tower == -1 ? kSpotGold : 0;
        s->mGemPrice = c.tower == -1 ? kSpotGems : 0;
        NQTower* tower = nullptr;
        if (c.tower > 0)
        {
            tower = map->BuildTower(map->mUnitDatabase->FindProto(c.tower), spot);
            if (!tower)
                return nullptr;
            for (int i = 0; i < c.tiers; ++i)
                tower->UpgradeInPlace();
            for (int level : c.levels)
                tower->UpgradeTo(level, 0.0f);
        }
        gametest::Tap(*map, int(std::lround(at.x)), int(std::lround(at.y)));
        // Grown out and drawn, as a frame of the game shows it.
        if (map->mContextMenu)
            map->mContextMenu->Update(kOpened);
        Recorder()->Record([&](render::Graphics* g) { map->DrawContextMenu(g); });
        return tower;
    }

    // Every place a ring can stand: the level's own spots, the borders and
    // corners, and beside each of the level's panels and buttons.
    std::vector<Point> Places() const
    {
        const HUD hud;
        std::vector<Rect> panels;
        for (const NQFrameEntry* part : hud.mImages)
            panels.push_back(Rect{part->mRect[0], part->mRect[1], part->mRect[0] + part->mRect[2],
                                  part->mRect[1] + part->mRect[3]});
        for (const NQButtonFrame* part : hud.mButtons)
            panels.push_back(Rect{part->mRect[0], part->mRect[1], part->mRect[0] + part->mRect[2],
                                  part->mRect[1] + part->mRect[3]});
        std::vector<Point> places;
        for (const NQFrameEntry* frame : map->mDecorationSet->mSpotFrames)
            places.push_back(Point{frame->mRect[0] + frame->mRect[2] * 0.5f, frame->mRect[1] + frame->mRect[3] * 0.5f});
        for (float x : {kBeside, 150.0f, kScreenWidth * 0.5f, 874.0f, kScreenWidth - kBeside})
            for (float y : {kPlayTop + kBeside, 150.0f, kScreenHeight * 0.5f, 650.0f, kPlayBottom - kBeside})
                places.push_back(Point{x, y});
        for (const Rect& p : panels)
        {
            const float cx = (p.left + p.right) * 0.5f;
            const float cy = (p.top + p.bottom) * 0.5f;
            for (Point beside : {Point{cx, p.top - kBeside}, Point{cx, p.bottom + kBeside}, Point{p.left - kBeside, cy},
                                 Point{p.right + kBeside, cy}, Point{p.right + kBeside, p.top - kBeside},
                                 Point{p.left - kBeside, p.top - kBeside}, Point{p.right + kBeside, p.bottom + kBeside},
                                 Point{p.left - kBeside, p.bottom + kBeside}})
                places.push_back(beside);
        }
        // A spot under a panel or a marker, or off the play area, cannot be:
        // the press there is theirs.
        const std::vector<Rect> markers = MarkerPictures();
        std::vector<Point> kept;
        for (Point p : places)
        {
            if (p.x < 0.0f || p.x > kScreenWidth || p.y < kPlayTop || p.y > kPlayBottom)
                continue;
            if (std::any_of(panels.begin(), panels.end(), [&](const Rect& r) { return r.Contains(p); }) ||
                std::any_of(markers.begin(), markers.end(), [&](const Rect& r) { return r.Contains(p); }))
                continue;
            kept.push_back(p);
        }
        return kept;
    }

    // What the press changed, as the picture of the choice it acted on and
    // the gold and gems it took (a refund counts negative); an empty look
    // when nothing was done.
    Look Acted(const RingCase& c, NQTower* tower, int towerLevel, int towerTiers, int goldBefore, int gemsBefore,
               int& goldTaken, int& gemsTaken) const
    {
        goldTaken = goldBefore - Economy().mGold;
        gemsTaken = gemsBefore - Economy().mGems;
        if (c.tower == -1)
            return spot->mSpot->mOwned ? Look{"buy", ""} : Look{};
        if (c.tower == 0)
        {
            for (const NQTower* built : map->mTowers)
                if (built->mSpotFrame == spot)
                    return LookOf(*built->GetProto(-1));
            return Look{};
        }
        if (std::find(map->mTowers.begin(), map->mTowers.end(), tower) == map->mTowers.end())
            return Look{"sell", ""};
        // A branch upgrade also starts the in-place count afresh.
        if (tower->mLevel != towerLevel)
            return LookOf(*tower->GetProto(-1));
        if (tower->mTierCount != towerTiers)
            return LookOf(*tower->mBaseProto);
        return Look{};
    }

    // Opens the case's ring at the point and checks what is drawn and what a
    // press on each drawn item does; each fault goes to the list.
    void Check(const RingCase& c, Point at, std::vector<std::string>& faults)
    {
        const auto fault = [&](const std::string& what) {
            faults.push_back(std::string(c.name) + " at " + Describe(at) + ": " + what);
        };
        // The drawing of the untouched ring; each item is then pressed on
        // a ring of its own, opened the same way.
        Open(c, at);
        if (!map->mContextMenu)
        {
            fault("no ring opened");
            return;
        }
        std::string trouble;
        const std::vector<DrawnItem> drawn = ReadRing(trouble);
        if (!trouble.empty())
            fault(trouble);
        if (drawn.size() != c.items)
        {
            fault(std::to_string(drawn.size()) + " pictures drawn");
            return;
        }
        const std::vector<Rect> markers = MarkerPictures();
        float nearest = kScreenWidth;
        for (const DrawnItem& item : drawn)
            nearest = std::min(nearest, Distance(item.centre, at));
        if (nearest > kBesideReach)
            fault("the nearest item drawn " + std::to_string(int(nearest)) + " px away from its spot");
        for (const DrawnItem& item : drawn)
        {
            const std::string what = item.look.Describe();
            for (const Rect& marker : markers)
            {
                if (item.picture.Overlaps(marker))
                    fault(what + " drawn over the wave marker at " + Describe(marker));
                if (!item.label.empty() && item.labelBox.Overlaps(marker))
                    fault("label of " + what + " drawn over the wave marker at " + Describe(marker));
            }
            if (item.label.empty())
                continue;
            if (!kShownArea.Contains(item.labelBox))
                fault("label of " + what + " at " + Describe(item.labelBox) + " off the screen");
            // The label stands nearest its own picture, by a clear margin.
            for (const DrawnItem& other : drawn)
                if (&other != &item &&
                    Distance(item.labelCentre, other.centre) < Distance(item.labelCentre, item.centre) + kClearMargin)
                    fault("label of " + what + " stands as near " + other.look.Describe());
        }

        for (const DrawnItem& item : drawn)
        {
            NQTower* tower = Open(c, at);
            const int level = tower ? tower->mLevel : 0;
            const int tiers = tower ? tower->mTierCount : 0;
            const int gold = Economy().mGold;
            const int gems = Economy().mGems;
            const size_t shownMarkers = map->mWaveHints->mHints.size();
            const float clock = map->mWaveManager ? map->mWaveManager->mClock : 0.0f;
            const int x = int(std::lround(item.centre.x));
            const int y = int(std::lround(item.centre.y));
            gametest::Tap(*map, x, y);
            if (map->mWaveHints->mHints.size() != shownMarkers ||
                (map->mWaveManager && map->mWaveManager->mClock != clock))
                fault("a press on " + item.look.Describe() + " at " + Describe(item.centre) + " called the wave");
            int goldTaken = 0;
            int gemsTaken = 0;
            const Look acted = Acted(c, tower, level, tiers, gold, gems, goldTaken, gemsTaken);
            if (map->mScreenState != screen::kPlaying)
            {
                fault("a press on " + item.look.Describe() + " asked for gems");
                continue;
            }
            if (!(acted == item.look))
            {
                fault("a press on " + item.look.Describe() + " at " + Describe(item.centre) + " acted on " +
                      (acted.picture.empty() ? std::string("nothing") : acted.Describe()));
                continue;
            }
            int labelGold = 0;
            int labelGems = 0;
            ReadPrice(item.label, labelGold, labelGems);
            if (acted.picture == "sell")
                labelGold = -labelGold; // a refund
            if (goldTaken != labelGold || gemsTaken != labelGems)
                fault(item.look.Describe() + " labelled \"" + std::string(item.label.begin(), item.label.end()) +
                      "\" took " + std::to_string(goldTaken) + " gold and " + std::to_string(gemsTaken) + " gems");
        }
    }

    static std::string Listed(const std::vector<std::string>& faults)
    {
        std::string listed;
        for (size_t i = 0; i < faults.size() && i < kListedFaults; ++i)
            listed += faults[i] + "\n";
        return listed;
    }

    resource::ResourceHandle<render::Font> font;
    NQFrameEntry* spot = nullptr;
    // Whether a ring opens on the first spot moved to each place, or on the
    // spot it finds where it stands.
    bool moveSpot = true;
    // The wave group whose markers are shown; -1 for none.
    int group = -1;
    std::vector<Named> pictures;
    std::vector<Named> marks;
    std::vector<Named> signs;
};

TEST_F(ShippedRingTest, APressOnEachDrawnItemActsOnItAndTakesItsLabelWhereverTheRingStands)
{
    StartOn(kNormalMode, kFrostbriar, kFirstLevel);
    // The markers a player meets at the level's start.
    group = 0;
    ShowMarkers();
    std::vector<std::string> faults;
    const std::vector<Point> places = Places();
    ASSERT_GT(places.size(), 40u);
    for (Point at : places)
        for (const RingCase& c : RingCases())
            Check(c, at, faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << Listed(faults);
}

// The rings a player meets on every spot of every shipped level, with the
// markers of each wave group up.
class ShippedLevelRingTest : public ShippedRingTest, public testing::WithParamInterface<contenttest::ShippedLevel>
{
};

TEST_P(ShippedLevelRingTest, EveryRingOnEverySpotWithTheMarkersOfEachWave)
{
    const contenttest::ShippedLevel& level = GetParam();
    StartOn(level.Mode(), level.episode, level.level);
    moveSpot = false;
    const std::vector<int> groups = MarkerGroups();
    ASSERT_FALSE(groups.empty()) << "no markers";
    // One ring of each kind, the largest there is.
    const std::set<std::string> kinds = {"buy", "build four", "in place", "every choice"};
    std::vector<std::string> faults;
    const std::vector<NQFrameEntry*> frames = map->mDecorationSet->mSpotFrames;
    for (NQFrameEntry* frame : frames)
    {
        spot = frame;
        const Point at{frame->mRect[0] + frame->mRect[2] * 0.5f, frame->mRect[1] + frame->mRect[3] * 0.5f};
        for (int shown : groups)
        {
            group = shown;
            for (const RingCase& c : RingCases())
                if (kinds.count(c.name))
                    Check(c, at, faults);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedLevelRingTest, testing::ValuesIn(contenttest::ShippedLevels()),
                         contenttest::ShippedLevelName);
} // namespace
