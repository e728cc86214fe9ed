/*
 * Builds a hover-and-press button from a layout sub-folder and runs it. The constructor places it
 * by the folder's pos layer, records an optional label place, and makes two frames from the
 * prefix's normal and over pictures. Mouse moves set the hover flag, and presses choose which
 * frame Contains and Draw use. Update passes the grow and shrink rates on to AnimateHover. Draw
 * scales the picture and the label by mScale about their centres and shifts both by mOffsetX.
 */
#include "Game/Hud/HUDButtonOver.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Paths.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Colours.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/DrawAnchor.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/TextFit.h"

namespace
{
constexpr wchar_t kFolderSeparator = L'_';

// A frame at the "pos" rectangle with the picture of the named layer.
NQFrameEntry* MakePictureFrame(file::ImageContainer* layout, const base::ImageInfo* pos, const std::wstring& layer,
                               const std::wstring& folder)
{
    // Both frames are built even without a pos layer; their rectangle and layer index then stay as
    // the new entry leaves them.
    auto* frame = new NQFrameEntry;
    frame->mOwnsPicture = 1;
    if (pos)
    {
        frame->mRect[0] = pos->x;
        frame->mRect[1] = pos->y;
        frame->mRect[2] = pos->w;
        frame->mRect[3] = pos->h;
        frame->mLayerIndex = pos->index;
    }
    frame->mName = base::GetBaseName(layer);
    // A missing picture leaves the frame without one: hit-tested, never drawn.
    if (FindContainerImage(layout, layer))
        frame->mPicture = LoadContainerImage(layout, layer);
    else
        HV_LOG(L"over button %s: no layer %s\n") % folder % layer;
    return frame;
}
} // namespace

void HUDButtonOver::SplitFolder(const std::wstring& folder, std::wstring& prefix, std::wstring& name)
{
    // E.g. "b1_resume" gives prefix "b1" and name "resume". The pictures are then
    // "button/b1_normal" and "button/b1_over", which every folder with the same prefix shares.
    base::WStringTokenizer tokens(folder, kFolderSeparator, true);
    prefix.clear();
    name.clear();
    tokens.Next(prefix);
    tokens.Next(name);
}

HUDButtonOver::HUDButtonOver(file::ImageContainer* layout, const std::wstring& folder)
{
    mVisible = 1;
    mHovered = 0;
    mScale = kRestScale;
    mOffsetX = 0.0f;

    std::wstring prefix;
    // Only the name part is kept in mName; the prefix is used just to find the pictures below.
    SplitFolder(folder, prefix, mName);

    // The group uses the whole folder, not the prefix: "b1_resume" looks for
    // "button/b1_resume/pos" and "button/b1_resume/label".
    const std::wstring group = L"button/" + folder;
    const base::ImageInfo* pos = FindContainerImage(layout, group + L"/pos");
    if (!pos)
    {
        // Without its place the button cannot be shown or hit.
        HV_LOG(L"over button %s has no pos layer\n") % folder;
        mVisible = 0;
    }
    // Without a label layer mHasLabel keeps its default of 0, and Draw then skips the label
    // whatever text is set.
    if (const base::ImageInfo* label = FindContainerImage(layout, group + L"/label"))
    {
        mHasLabel = 1;
        mLabelRect[0] = label->x;
        mLabelRect[1] = label->y;
        mLabelRect[2] = label->w;
        mLabelRect[3] = label->h;
    }
    // Both frames take the same pos rectangle, so a press changes the picture but never the hit
    // area.
    mNormal = MakePictureFrame(layout, pos, L"button/" + prefix + L"_normal", folder);
    mOver = MakePictureFrame(layout, pos, L"button/" + prefix + L"_over", folder);
}

HUDButtonOver::~HUDButtonOver()
{
    delete mNormal;
    mNormal = nullptr;
    delete mOver;
    mOver = nullptr;
}

bool HUDButtonOver::Contains(int x, int y)
{
    // mOffsetX moves the box sideways only; mScale plays no part here.
    const NQFrameEntry* frame = CurrentFrame();
    if (!mVisible || !frame)
        return false;
    const float px = float(x);
    const float py = float(y);
    const float left = frame->mRect[0] + mOffsetX;
    const float top = frame->mRect[1];
    // Edges count as inside: with x 100 and width 50, both 100 and 150 hit.
    return px >= left && px <= left + frame->mRect[2] && py >= top && py <= top + frame->mRect[3];
}

void HUDButtonOver::Draw(render::Graphics* graphics)
{
    if (!graphics || !mVisible)
        return;
    // A frame without a picture draws nothing, but the label below is still drawn.
    if (const NQFrameEntry* frame = CurrentFrame(); frame && frame->mPicture)
    {
        math::Transform2D transform;
        // The scale is set before the move to the centre, and the centre anchor makes the picture
        // grow about that point.
        transform.Scale(mScale, mScale);
        transform.Translate(frame->mRect[0] + frame->mRect[2] / 2.0f + mOffsetX,
                            frame->mRect[1] + frame->mRect[3] / 2.0f);
        auto record = graphics->DrawImage(*frame->mPicture).Transform(transform);
        record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
    }
    graphics->SetColor(colours::kWhite);
    // Without its own font the button uses whatever font the graphics already holds, and LabelFit
    // then measures in that font.
    if (mFont)
        graphics->mFont = mFont.Get();
    if (!mHasLabel || mLabel.empty())
        return;
    // The fit multiplies mScale, so a shrunk label still grows and shrinks with the button.
    const float fit = LabelFit(graphics->mFont);
    math::Transform2D transform;
    transform.Scale(mScale * fit, mScale * fit);
    transform.Translate(mLabelRect[0] + mLabelRect[2] / 2.0f + mOffsetX, mLabelRect[1] + mLabelRect[3] / 2.0f);
    auto record = graphics->DrawText(mLabel).Transform(transform);
    record->SetAlign(drawanchor::kCentre, drawanchor::kCentre);
}

float HUDButtonOver::LabelFit(render::Font* font) const
{
    // Unmeasurable: drawn as it is.
    if (!font)
        return 1.0f;
    return textfit::ShrinkToFit(textfit::Width(font, mLabel), LabelRoom());
}

float HUDButtonOver::LabelRoom() const
{
    // E.g. a label place 200 wide leaves 200 − 24 = 176 for the text.
    return mLabelRect[2] - 2.0f * kLabelMargin;
}

void HUDButtonOver::Update(float dt)
{
    mTimer += dt;
    AnimateHover(dt, kGrowPerSecond, kShrinkPerSecond);
}

// A press outside leaves mPressed at 0, so only a press that starts on the button shows the over
// picture.
void HUDButtonOver::OnMouseDown(int x, int y) { mPressed = Contains(x, y) ? 1 : 0; }

// Any release clears the press, wherever it happens.
void HUDButtonOver::OnMouseUp(int, int) { mPressed = 0; }

void HUDButtonOver::OnMouseMove(int x, int y) { mHovered = Contains(x, y) ? 1 : 0; }
