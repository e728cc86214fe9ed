#pragma once

// Where the parts of the context ring's items go: each item's footprint (its
// picture, its star mark on the right rim, its ability icons below) and its
// price label, set outward from the item, pushed further out, turned aside
// or drawn smaller until it lies clear of every footprint and every other
// label.
#include <vector>

namespace ringlayout
{
struct Box
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    // Touching edges do not overlap.
    bool Overlaps(const Box& other) const;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const Box& other) const;
    void Include(const Box& other);
};

// What the drawing puts around one item's centre.
struct Item
{
    float x = 0.0f;
    float y = 0.0f;
    // Degrees from the ring's centre: 0 points down, 90 right.
    float angle = 0.0f;
    float labelWidth = 0.0f;
    float labelHeight = 0.0f;
    int abilities = 0;
    bool marked = false;
};

struct Label
{
    // The centre, and the scale the label is drawn at.
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    // Empty for an item without a label.
    Box box;
    // Whether the label found a place clear of everything it must keep off
    // and nearest its own item; without one it stands just outward of its
    // item, within the area.
    bool placed = true;
    // Whether it is nearest its own item by the margin, too.
    bool byMargin = true;
    // Whether it also keeps off what it should keep off where it can.
    bool clearOfPreferred = true;
};

// A label keeps this much air to what it must not touch, the screen's
// edges included: its letters may reach a little past its measured box.
constexpr float kGap = 2.0f;
// Half the 64-px tower picture.
constexpr float kIconHalf = 32.0f;
// Ability icons fan out below the item on a half circle of this radius.
constexpr float kAbilityRadius = 35.0f;
constexpr float kAbilityHalf = 12.0f;
constexpr float kAbilityArcStart = 270.0f;
constexpr float kAbilityArc = 180.0f;
// The star mark's half width, centred on the picture's right rim.
constexpr float kMarkHalf = 14.0f;
// A label is read as the price of the item nearest to it: any other item
// stands at least this much further away.
constexpr float kNearestMargin = 8.0f;

// The place of ability icon `index` of `count` around an item's centre.
void AbilityOffset(int index, int count, float& dx, float& dy);
// Grown on every side; an empty box stays empty.
Box Grown(const Box& box, float by);
Box Footprint(const Item& item);
// One label per item, in item order. A label stays nearer its own item than
// any other by the margin, inside `within`, out of `keepOut`, off each of
// `keepOff` and, where it can, off each of `preferOff` (an empty box is no
// limit): it turns from the outward line, to either side, before it is
// drawn smaller.
std::vector<Label> PlaceLabels(const std::vector<Item>& items, const Box& within = {}, const Box& keepOut = {},
                               const std::vector<Box>& keepOff = {}, const std::vector<Box>& preferOff = {});
} // namespace ringlayout
