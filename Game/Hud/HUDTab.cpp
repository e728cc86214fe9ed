/*
 * One tab of a tab strip. A root layer holds an inner layer with the inactive and active pictures
 * and a localised label, offset so that the root's position is the tab's bottom centre. Select and
 * Deselect switch the label font, the shown picture and the flags. OnMouseMove sets the hover of
 * an unselected tab. Update moves its scale toward kSelectedScale or kRestScale and applies the
 * scale to the root. HitTest uses the root's position and the active picture's size, and always
 * fails for a disabled tab.
 */
#include "Game/Hud/HUDTab.h"

#include "Core/Base/ImageInfo.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/GameWindow.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/TextLayout.h"

#include <algorithm>

namespace
{
constexpr float kLabelWrap = 211.0f;
// The label sits this far below the picture's middle.
constexpr float kLabelDrop = 6.0f;

// Detached before deletion so the parent keeps no pointer to it; the caller's pointer is nulled.
void DeleteTabLayer(layer::Layer*& child)
{
    DetachLayerFromParent(child);
    delete child;
    child = nullptr;
}
} // namespace

HUDTab::HUDTab(file::ImageContainer* layout, const std::wstring& name)
{
    mRoot = new layer::Layer;
    mInner = new layer::Layer;
    mActive = new layer::ImageLayer;
    mInactive = new layer::ImageLayer;
    InitImageLayerFromContainer(mActive, layout, kActivePicture, 0.0f, 0.0f);
    InitImageLayerFromContainer(mInactive, layout, kInactivePicture, 0.0f, 0.0f);
    mActive->SetPosition(0.0f, 0.0f, 0.0f);
    mInactive->SetPosition(0.0f, 0.0f, 0.0f);

    // Sizes from the layout: the pictures do not load without a renderer.
    int inactiveWidth = 0;
    int inactiveHeight = 0;
    if (const base::ImageInfo* info = FindContainerImage(layout, kActivePicture))
    {
        mWidth = info->w;
        mHeight = info->h;
    }
    if (const base::ImageInfo* info = FindContainerImage(layout, kInactivePicture))
    {
        inactiveWidth = info->w;
        inactiveHeight = info->h;
    }

    mLabel = new layer::TextLayer(LayerFont(GameWindow::kFontMain42_1), LocalStrings::Instance()->Get(name),
                                  kLabelWrap, 0.0f, textlayout::kCentredBox, true);
    mLabel->SetAlignment(textlayout::kAlignCentre, textlayout::kAlignCentre);
    // The label sits at the active picture's middle, lowered by kLabelDrop.
    mLabel->SetPosition(float(mWidth) / 2.0f, float(mHeight) / 2.0f + kLabelDrop, 0.0f);
    mLabel->SnapToPixels();

    mInner->AddChild(mInactive);
    mInner->AddChild(mActive);
    mInner->AddChild(mLabel);
    // Half the inactive width (integer halving) left and its full height up: a 150 by 40 picture
    // gives (-75, -40).
    mInner->SetPosition(float(-(inactiveWidth / 2)), float(-inactiveHeight), 0.0f);
    mRoot->AddChild(mInner);
}

HUDTab::~HUDTab()
{
    // The children are deleted through copies before their containers, and the inner layer before
    // the root.
    layer::Layer* label = mLabel;
    layer::Layer* active = mActive;
    layer::Layer* inactive = mInactive;
    DeleteTabLayer(label);
    DeleteTabLayer(active);
    DeleteTabLayer(inactive);
    DeleteTabLayer(mInner);
    DeleteTabLayer(mRoot);
    mLabel = nullptr;
    mActive = nullptr;
    mInactive = nullptr;
}

void HUDTab::Select()
{
    mLabel->SetFont(LayerFont(GameWindow::kFontNormal));
    mSelected = 1;
    // Selection jumps straight to the selected scale; Deselect leaves the scale for Update to
    // shrink gradually.
    mScale = kSelectedScale;
    mInactive->mVisible = false;
    mActive->mVisible = true;
}

void HUDTab::Deselect()
{
    mLabel->SetFont(LayerFont(GameWindow::kFontMain32_2));
    mHovered = 0;
    mSelected = 0;
    mInactive->mVisible = true;
    mActive->mVisible = false;
}

bool HUDTab::HitTest(int x, int y) const
{
    if (!mEnabled)
        return false;
    const int halfWidth = mWidth / 2;
    const float rootX = mRoot->mPosition.x;
    const float rootY = mRoot->mPosition.y;
    const float px = float(x);
    const float py = float(y);
    // Edges excluded: a root at (300, 500) with a 150 by 40 picture takes x strictly between 225
    // and 375 and y strictly between 460 and 500.
    return px > rootX - float(halfWidth) && px < rootX + float(halfWidth) && py > rootY - float(mHeight) &&
           py < rootY;
}

void HUDTab::OnMouseMove(int x, int y)
{
    // The selected tab keeps its look whatever the pointer does.
    if (mSelected)
        return;
    mHovered = HitTest(x, y) ? 1 : 0;
}

void HUDTab::Update(float dt)
{
    if (!mSelected)
    {
        // An unselected tab shows its active picture only while hovered.
        mActive->mVisible = mHovered != 0;
        mInactive->mVisible = mHovered == 0;
        if (mHovered)
            mScale = std::min(mScale + dt * kGrowPerSecond, kSelectedScale);
        else
            mScale = std::max(mScale - dt * kShrinkPerSecond, kRestScale);
    }
    // Applied every frame, also for the selected tab.
    mRoot->SetScale(mScale, mScale, 1.0f);
}
