#include "Game/Level/NQContextMenuLayout.h"

#include "Game/Level/NQContextMenu.h"

#include <algorithm>
#include <cmath>

namespace ringlayout
{
namespace
{
// A label first stands just clear of its own item; from there it may be
// pushed this much further out, in steps, before it is drawn smaller.
constexpr float kPushStep = 2.0f;
constexpr float kFurthestPush = 40.0f;
// Far enough for any label to clear its own item.
constexpr float kClearingLimit = 400.0f;
// The scales tried when pushing and turning find no free place.
constexpr float kScales[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f};
// Turns from the outward line, degrees, in the order they are tried.
constexpr float kTurns[] = {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f};

float Radians(float degrees)
{
    return degrees * NQContextMenu::kPi / 180.0f;
}

Box Around(float x, float y, float halfWidth, float halfHeight)
{
    return Box{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

bool IsFree(const Box& box, const std::vector<Box>& taken)
{
    return std::none_of(taken.begin(), taken.end(), [&](const Box& other) { return box.Overlaps(other); });
}

// A label is read as the price of the item nearest to it; with a margin,
// any other item stands that much further away.
bool IsNearestTo(const Box& box, const std::vector<Item>& items, size_t own, float margin)
{
    const float x = (box.left + box.right) * 0.5f;
    const float y = (box.top + box.bottom) * 0.5f;
    const float ownDistance = std::hypot(items[own].x - x, items[own].y - y);
    for (size_t j = 0; j < items.size(); ++j)
        if (j != own && std::hypot(items[j].x - x, items[j].y - y) <= ownDistance + margin)
            return false;
    return true;
}


// One label per item, each clear of `preferOff` too and nearest its own
// item by the margin; a label without such a place is not placed.
std::vector<Label> PlaceLabelsBy(const std::vector<Item>& items, const Box& within, const Box& keepOut,
                                 const std::vector<Box>& keepOff, const std::vector<Box>& preferOff, float margin)
{
    // The items' own first: taken[i] is item i's.
    std::vector<Box> taken;
    for (const Item& item : items)
        taken.push_back(Grown(Footprint(item), kGap));
    taken.insert(taken.end(), keepOff.begin(), keepOff.end());
    const auto fits = [&](const Box& box, size_t own) {
        return IsFree(box, taken) && IsFree(box, preferOff) && (within.IsEmpty() || within.Contains(Grown(box, kGap))) &&
               !box.Overlaps(keepOut) && IsNearestTo(box, items, own, margin);
    };
    std::vector<Label> labels;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Item& item = items[i];
        Label label;
        label.x = item.x;
        label.y = item.y;
        if (item.labelWidth <= 0.0f || item.labelHeight <= 0.0f)
        {
            labels.push_back(label);
            continue;
        }
        // Each try goes along a line from the item: outward (from the ring's
        // centre through the item) first, then turned aside.
        const auto place = [&](float turn, float scale, float t) {
            const float a = Radians(item.angle + turn);
            const float x = item.x + std::sin(a) * t;
            const float y = item.y + std::cos(a) * t;
            return Label{x, y, scale,
                         Around(x, y, item.labelWidth * scale * 0.5f, item.labelHeight * scale * 0.5f)};
        };
        // Just clear of its own item.
        const auto clearOfItem = [&](float turn, float scale) {
            float t = 0.0f;
            while (t < kClearingLimit && place(turn, scale, t).box.Overlaps(taken[i]))
                t += kPushStep;
            return t;
        };
        // Where nothing is free, the smallest label just outward of its own
        // item: the ring's shift then makes room for it.
        const float smallest = kScales[std::size(kScales) - 1];
        label = place(0.0f, smallest, clearOfItem(0.0f, smallest));
        label.placed = false;
        bool placed = false;
        for (size_t s = 0; s < std::size(kScales) && !placed; ++s)
            for (size_t r = 0; r < std::size(kTurns) && !placed; ++r)
            {
                const float clear = clearOfItem(kTurns[r], kScales[s]);
                for (float t = clear; t <= clear + kFurthestPush && !placed; t += kPushStep)
                {
                    const Label tried = place(kTurns[r], kScales[s], t);
                    if (!fits(tried.box, i))
                        continue;
                    label = tried;
                    placed = true;
                }
            }
        taken.push_back(Grown(label.box, kGap));
        labels.push_back(label);
    }
    return labels;
}
} // namespace

Box Grown(const Box& box, float by)
{
    // No label stays no label.
    if (box.IsEmpty())
        return box;
    return Box{box.left - by, box.top - by, box.right + by, box.bottom + by};
}

bool Box::Overlaps(const Box& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

bool Box::Contains(const Box& other) const
{
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
}

void Box::Include(const Box& other)
{
    if (other.IsEmpty())
        return;
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void AbilityOffset(int index, int count, float& dx, float& dy)
{
    const float step = kAbilityArc / float(count + 1);
    const float b = Radians(kAbilityArcStart + float(index + 1) * step);
    dx = std::sin(b) * kAbilityRadius;
    dy = std::cos(b) * kAbilityRadius;
}

Box Footprint(const Item& item)
{
    Box box = Around(item.x, item.y, kIconHalf, kIconHalf);
    if (item.marked)
        box.Include(Around(item.x + kIconHalf, item.y, kMarkHalf, kMarkHalf));
    for (int j = 0; j < item.abilities; ++j)
    {
        float dx = 0.0f;
        float dy = 0.0f;
        AbilityOffset(j, item.abilities, dx, dy);
        box.Include(Around(item.x + dx, item.y + dy, kAbilityHalf, kAbilityHalf));
    }
    return box;
}

std::vector<Label> PlaceLabels(const std::vector<Item>& items, const Box& within, const Box& keepOut,
                               const std::vector<Box>& keepOff, const std::vector<Box>& preferOff)
{
    // The rules every label keeps, strictest first: the first set under
    // which every label finds a place is taken, else the last.
    struct Rules
    {
        bool preferred;
        float margin;
    };
    constexpr Rules kRules[] = {{true, kNearestMargin}, {false, kNearestMargin}, {false, 0.0f}};
    std::vector<Label> labels;
    for (const Rules& rules : kRules)
    {
        // Without anything to prefer the second set is the first.
        if (&rules == &kRules[1] && preferOff.empty())
            continue;
        labels = PlaceLabelsBy(items, within, keepOut, keepOff, rules.preferred ? preferOff : std::vector<Box>{},
                               rules.margin);
        const bool all = std::all_of(labels.begin(), labels.end(), [](const Label& l) { return l.placed; });
        for (Label& label : labels)
        {
            label.byMargin = label.placed && rules.margin > 0.0f;
            label.clearOfPreferred = label.placed && rules.preferred;
        }
        if (all)
            break;
    }
    return labels;
}
} // namespace ringlayout
