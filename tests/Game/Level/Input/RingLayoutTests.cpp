// The context ring as drawn: every price reads whole, clear of the other
// prices and of every picture, and no part of a ring reaches off the play
// area or into the spell bar, for rings of one to five items wherever their
// spot stands.
#include "InputFixture.h"

#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Level/TextRim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
using gametest::InputTest;
using gametest::RecordedQuad;

struct Rect
{
    float left;
    float top;
    float right;
    float bottom;
};

// Shared edges and rounding do not count as overlapping.
constexpr float kTouch = 0.01f;

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right - kTouch && b.left < a.right - kTouch && a.top < b.bottom - kTouch &&
           b.top < a.bottom - kTouch;
}

Rect BoundsOf(const RecordedQuad& q)
{
    return Rect{*std::min_element(q.x, q.x + 4), *std::min_element(q.y, q.y + 4), *std::max_element(q.x, q.x + 4),
                *std::max_element(q.y, q.y + 4)};
}

void Include(Rect& into, const Rect& more)
{
    into = Rect{std::min(into.left, more.left), std::min(into.top, more.top), std::max(into.right, more.right),
                std::max(into.bottom, more.bottom)};
}

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + ")-(" +
           std::to_string(int(r.right)) + "," + std::to_string(int(r.bottom)) + ")";
}

// The level's play area between the top panel and the bottom strip, and the
// spell bar at its bottom left.
constexpr Rect kPlayArea{0.0f, 60.0f, 1024.0f, 704.0f};
constexpr Rect kSpellBar{0.0f, 668.0f, 448.0f, 768.0f};
// A catapult's ring: its four choices and the refund, as wide as the real
// font draws them.
constexpr int kPrices[] = {480, 260, 110, 460, 62};
constexpr int kWideAdvance = 26;
// Choices whose places follow the arc (no base tower's fixed place).
constexpr int kFirstChoiceId = 50000;

class RingLayoutTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        data->WriteFixtureFont("nq/data/fonts/wide", kWideAdvance);
        wide = gametest::LoadFixtureFont(L"nq/data/fonts/wide", Recorder());
        // The ring's pictures at the sizes the game draws.
        data->Write("ui/tower.png", gametest::SolidPng(64, 64, 0xFFFFFFFFu));
        data->Write("ui/mark.png", gametest::SolidPng(28, 20, 0xFFFFFFFFu));
        data->Write("ui/badge.png", gametest::SolidPng(24, 24, 0xFFFFFFFFu));
        for (int i = 0; i < int(std::size(kPrices)); ++i)
            map->mTowerIcons[kFirstChoiceId + i] = Keep(Picture(L"ui/tower.png"));
        map->mLevel2Mark = Keep(Picture(L"ui/mark.png"));
        for (const char* icon : {"air", "splash"})
            map->mAbilityIcons[icon] = Keep(Picture(L"ui/badge.png"));
    }

    void TearDown() override
    {
        wide.Reset();
        InputTest::TearDown();
    }

    render::Image* Keep(render::Image* picture)
    {
        pictureTextures.insert(picture->GetTexture());
        return picture;
    }

    // A ring of `count` choices centred on the point, each marked, with two
    // ability icons and its price, placed as the map places a new ring.
    NQContextMenu* RingOf(int count, float x, float y)
    {
        delete map->mContextMenu;
        auto* ring = new NQContextMenu;
        map->mContextMenu = ring;
        ring->mKind = NQContextMenu::kBuildRing;
        ring->mCenterX = x;
        ring->mCenterY = y;
        const NQUnitProto* base = map->mUnitDatabase->FindProto(gametest::towers::kCannon);
        for (int i = 0; i < count; ++i)
        {
            NQContextMenuItem* item = ring->AddItem(i + 1, kFirstChoiceId + i);
            item->mProto = new NQUnitProto;
            item->mProto->CopyFrom(base);
            item->mProto->id = kFirstChoiceId + i;
            item->mProto->stars = 1;
            item->mProto->addonNames = {"air", "splash"};
            item->mPrice = float(kPrices[i]);
            item->mPriceText->mFont = wide;
        }
        map->KeepRingOnScreen();
        ring->Update(0.25f);
        return ring;
    }

    static bool IsRim(const RecordedQuad& q)
    {
        return std::abs(q.color[0] - textrim::kColour[0]) < 0.01f &&
               std::abs(q.color[1] - textrim::kColour[1]) < 0.01f &&
               std::abs(q.color[2] - textrim::kColour[2]) < 0.01f;
    }

    // The drawn pictures and labels; a label is a run of glyphs drawn together.
    void Split(const std::vector<RecordedQuad>& quads, std::vector<Rect>& pictures, std::vector<Rect>& labels,
               size_t& glyphs) const
    {
        bool inLabel = false;
        glyphs = 0;
        for (const RecordedQuad& q : quads)
        {
            const Rect bounds = BoundsOf(q);
            if (pictureTextures.count(q.texture))
            {
                pictures.push_back(bounds);
                inLabel = false;
                continue;
            }
            // The dark rim belongs to its label's room, not to its letters.
            if (!IsRim(q))
                ++glyphs;
            if (inLabel)
                Include(labels.back(), bounds);
            else
                labels.push_back(bounds);
            inLabel = true;
        }
    }

    AttributedText::FontHandle wide;
    std::set<const render::Texture*> pictureTextures;
};

TEST_F(RingLayoutTest, EveryPriceReadsWholeClearOfTheOthersAndOfEveryPictureOnTheScreenOffTheSpellBar)
{
    struct Place
    {
        const char* name;
        float x;
        float y;
    };
    const Place places[] = {
        {"middle", 500, 384},          {"top", 500, 70},           {"bottom", 700, 740},
        {"above the spell bar", 200, 650}, {"at the spell bar's end", 470, 700}, {"on the spell bar", 150, 720},
        {"left", 10, 384},             {"right", 1014, 384},       {"top left", 20, 70},
        {"top right", 1004, 70},       {"bottom left", 20, 740},   {"bottom right", 1004, 740},
    };
    for (const Place& place : places)
        for (int count = 1; count <= int(std::size(kPrices)); ++count)
        {
            const std::string where = std::string(place.name) + ", " + std::to_string(count) + " items";
            RingOf(count, place.x, place.y);
            std::vector<Rect> pictures;
            std::vector<Rect> labels;
            size_t glyphs = 0;
            Split(Draw(), pictures, labels, glyphs);

            size_t characters = 0;
            for (int i = 0; i < count; ++i)
                characters += 1 + std::to_string(kPrices[i]).size();
            ASSERT_EQ(labels.size(), size_t(count)) << where;
            EXPECT_EQ(glyphs, characters) << where << ": every price whole";
            for (size_t i = 0; i < labels.size(); ++i)
            {
                for (size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(Overlap(labels[i], labels[j]))
                        << where << ": labels " << Describe(labels[i]) << " and " << Describe(labels[j]);
                for (const Rect& picture : pictures)
                    EXPECT_FALSE(Overlap(labels[i], picture))
                        << where << ": label " << Describe(labels[i]) << " over picture " << Describe(picture);
            }
            std::vector<Rect> all = pictures;
            all.insert(all.end(), labels.begin(), labels.end());
            for (const Rect& part : all)
            {
                EXPECT_TRUE(part.left >= kPlayArea.left && part.right <= kPlayArea.right &&
                            part.top >= kPlayArea.top && part.bottom <= kPlayArea.bottom)
                    << where << ": " << Describe(part) << " off the play area";
                EXPECT_FALSE(Overlap(part, kSpellBar)) << where << ": " << Describe(part) << " on the spell bar";
            }
        }
}

TEST_F(RingLayoutTest, TheHitTestFindsEveryItemWhereItIsDrawnAfterTheRingMoved)
{
    // Above the spell bar the ring moves up and turns into an upward half circle.
    NQContextMenu* ring = RingOf(5, 200, 650);
    EXPECT_LT(ring->mCenterY, 650.0f);
    Draw();
    for (const NQContextMenuItem* item : ring->mItems)
    {
        int x = 0;
        int y = 0;
        ItemPoint(item->mKey, x, y);
        EXPECT_LE(float(y), kSpellBar.top - 32.0f) << item->mKey;
        EXPECT_EQ(ring->HitTest(x, y), item->mKey);
    }
}
} // namespace

namespace
{
// A wave marker where a price would stand: the price moves off it, still
// clear of every item and of the other prices.
TEST(RingLabels, APriceKeepsOffAMarkerWhereItWouldStand)
{
    std::vector<ringlayout::Item> items;
    for (int i = 0; i < 4; ++i)
    {
        ringlayout::Item item;
        item.angle = 90.0f * float(i);
        const float a = item.angle * 3.14159265f / 180.0f;
        item.x = 500.0f + std::sin(a) * 80.0f;
        item.y = 384.0f + std::cos(a) * 80.0f;
        item.labelWidth = 70.0f;
        item.labelHeight = 30.0f;
        items.push_back(item);
    }
    const std::vector<ringlayout::Label> free = ringlayout::PlaceLabels(items);
    for (size_t k = 0; k < items.size(); ++k)
    {
        const ringlayout::Box marker = free[k].box;
        const std::vector<ringlayout::Label> placed = ringlayout::PlaceLabels(items, {}, {}, {marker});
        EXPECT_FALSE(placed[k].box.Overlaps(marker)) << "label " << k;
        for (size_t j = 0; j < items.size(); ++j)
        {
            EXPECT_FALSE(placed[k].box.Overlaps(ringlayout::Footprint(items[j]))) << "label " << k << ", item " << j;
            if (j != k)
            {
                EXPECT_FALSE(placed[k].box.Overlaps(placed[j].box)) << "labels " << k << " and " << j;
            }
        }
    }
}
} // namespace
