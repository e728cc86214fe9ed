/*
 * Serves as the base of the HUD screens. It reads a layered layout container into picture frames
 * (mImages, drawn in layer-index order), text boxes keyed by slot name (mTextSlots) and button
 * frames (mButtons), and it deletes all of them in its destructor. Draw paints pictures, then
 * buttons, then the texts set through SetText, each scaled by mScale about the view centre and
 * shifted by mOffsetX and mOffsetY. Click returns the name of the shown button under the point,
 * while PartAt and ReceiverAt also count shown pictures. WatchChoices snapshots what is shown so
 * that mArrival can tell whether a press lands on a settled screen.
 */
#include "Game/Hud/HUDWindow.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Paths.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Sound/SoundTags.h"
#include "Game/Colours.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/ScreenLayout.h"
#include "Game/Level/TextFit.h"
#include "Game/NQGameServices.h"
#include "Game/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A frame of the layer's rectangle, index and name; no picture.
template <class Frame>
Frame* MakeFrame(const base::ImageInfo& info, const std::wstring& name)
{
    auto* frame = new Frame;
    frame->mOwnsPicture = 1;
    frame->mRect[0] = info.x;
    frame->mRect[1] = info.y;
    frame->mRect[2] = info.w;
    frame->mRect[3] = info.h;
    frame->mLayerIndex = info.index;
    frame->mName = name;
    return frame;
}

bool ContainsWithEdges(const NQFrameEntry& frame, int x, int y)
{
    const float px = float(x);
    const float py = float(y);
    // Edges count: a 100-wide frame at x 20 takes x from 20 to 120 inclusive.
    return px >= frame.mRect[0] && px <= frame.mRect[0] + frame.mRect[2] && py >= frame.mRect[1] &&
           py <= frame.mRect[1] + frame.mRect[3];
}
} // namespace

HUDWindow::HUDWindow() : mFont(Game::GetBoardFont(GameWindow::kFontNormal)) {}

HUDWindow::HUDWindow(const std::wstring& layout) : HUDWindow()
{
    // This form keeps only what LoadLayout built and frees the container. A screen that reads the
    // container later, such as one that lists its layers, calls LoadLayout itself instead.
    LoadLayout(layout);
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
}

HUDWindow::~HUDWindow()
{
    for (auto& slot : mTextSlots)
        delete slot.second;
    mTextSlots.clear();
    base::DeleteAll(mButtons);
    base::DeleteAll(mImages);
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
    mFont.Reset();
}

void HUDWindow::LoadLayout(const std::wstring& layout)
{
    delete mLayoutContainer;
    // The earlier container is deleted first. When opening fails the pointer stays null and
    // nothing is loaded.
    mLayoutContainer = OpenScreenLayoutOrReport(layout);
    if (!mLayoutContainer)
        return;
    LoadImagesAndTexts(mLayoutContainer);
    LoadButtonFrames(mLayoutContainer);
    SortImages();
}

void HUDWindow::LoadImagesAndTexts(file::ImageContainer* container)
{
    LoadImageFrames(container);
    LoadTextSlots(container, false);
}

void HUDWindow::LoadImageFrames(file::ImageContainer* container)
{
    if (!container)
        return;
    std::vector<std::wstring> names;
    container->ListLayers(L"", false, names, false);
    for (const std::wstring& name : names)
    {
        const base::ImageInfo* info = container->FindLayer(name);
        if (!info)
            continue;
        NQFrameEntry* frame = MakeFrame<NQFrameEntry>(*info, info->name);
        // Every root layer is drawn: a marker there shows nothing where a
        // picture stands (a panel, a star).
        frame->mPicture = LoadListedLayerPicture(info->name, container, ListedLayerUse::Drawn);
        mImages.push_back(frame);
    }
}

void HUDWindow::LoadTextSlots(file::ImageContainer* container, bool keyByFullName)
{
    if (!container)
        return;
    std::vector<std::wstring> names;
    container->ListLayers(L"text", false, names, false);
    for (const std::wstring& name : names)
    {
        const base::ImageInfo* info = container->FindLayer(name);
        if (!info)
            continue;
        // With keyByFullName off, "text/caption" becomes the slot "caption", the key that SetText
        // and DrawText use.
        const std::wstring slot = keyByFullName ? info->name : base::GetBaseName(info->name);
        NQFrameEntry*& entry = mTextSlots[slot];
        // A later layer of the same name takes the slot.
        delete entry;
        // The slot frame keeps only its rectangle and index, with an empty name, since the map key
        // names it.
        entry = MakeFrame<NQFrameEntry>(*info, std::wstring());
    }
}

void HUDWindow::LoadButtonFrames(file::ImageContainer* container)
{
    if (!container)
        return;
    std::vector<std::wstring> names;
    container->ListLayers(L"button", true, names, false);
    for (const std::wstring& name : names)
    {
        const base::ImageInfo* info = container->FindLayer(name);
        if (!info)
            continue;
        // Buttons take their base name, so "button/ok" answers "ok" from Click.
        NQButtonFrame* button = MakeFrame<NQButtonFrame>(*info, base::GetBaseName(info->name));
        // A marker is a bare hit area: a place for presses, nothing drawn.
        button->mPicture = LoadListedLayerPicture(info->name, container, ListedLayerUse::Place);
        mButtons.push_back(button);
    }
}

void HUDWindow::SortImages()
{
    // The sort is stable, so frames with the same index keep their load order, and the later one
    // is drawn on top.
    std::stable_sort(mImages.begin(), mImages.end(), [](const NQFrameEntry* a, const NQFrameEntry* b) {
        return a->mLayerIndex < b->mLayerIndex;
    });
}

void HUDWindow::Draw(render::Graphics* graphics)
{
    DrawImages(graphics);
    DrawButtons(graphics);
    DrawTexts(graphics);
}

void HUDWindow::DrawImages(render::Graphics* graphics)
{
    if (!graphics)
        return;
    for (const NQFrameEntry* image : mImages)
    {
        if (image->mShown)
            DrawImage(graphics, *image);
    }
}

void HUDWindow::DrawImage(render::Graphics* graphics, const NQFrameEntry& image)
{
    // A picture that failed to load keeps its frame but shows nothing.
    if (!graphics || !image.mPicture)
        return;
    const NQGameServices::ViewRect view = NQGameServices::Get()->GetViewRect();
    const float centreX = view.x + view.width / 2.0f;
    const float centreY = view.y + view.height / 2.0f;
    const float px = image.mRect[0] + mOffsetX;
    const float py = image.mRect[1] + mOffsetY;
    math::Transform2D transform;
    transform.Scale(mScale, mScale);
    // With a 1024 by 768 view the centre is (512, 384). At scale 0.5 a picture at x 112 is drawn
    // at 512 + (112 - 512) * 0.5 = 312, so the layout shrinks toward the screen centre.
    transform.Translate(centreX + (px - centreX) * mScale, centreY + (py - centreY) * mScale);
    auto record = graphics->DrawImage(*image.mPicture).Transform(transform);
}

void HUDWindow::DrawButtons(render::Graphics* graphics)
{
    if (!graphics)
        return;
    for (NQButtonFrame* button : mButtons)
    {
        if (button->mShown)
            button->Draw(graphics, mScale);
    }
    graphics->SetColor(colours::kWhite);
}

void HUDWindow::DrawTexts(render::Graphics* graphics)
{
    for (const auto& [slot, text] : mTexts)
        DrawText(graphics, slot, text);
}

void HUDWindow::DrawText(render::Graphics* graphics, const std::wstring& slot, const std::wstring& text)
{
    if (!graphics)
        return;
    // The caption and level result slots always take the large font; all other slots use mFont,
    // which SetFont changes.
    const bool large = slot == kCaptionSlot || slot == kLevelResultSlot;
    const resource::ResourceHandle<render::BMFont> font = large ? Game::GetBoardFont(GameWindow::kFontLarge) : mFont;
    // An empty handle leaves the graphics' current font in place.
    if (font)
        graphics->mFont = font.Get();

    const auto found = mTextSlots.find(slot);
    // A text whose slot has no box in the layout is not drawn.
    if (found == mTextSlots.end() || !found->second)
        return;
    const NQFrameEntry& box = *found->second;
    graphics->SetColor(box.mColor);

    const NQGameServices::ViewRect view = NQGameServices::Get()->GetViewRect();
    const float centreX = view.x + view.width / 2.0f;
    const float centreY = view.y + view.height / 2.0f;
    const float qx = box.mRect[0] + box.mRect[2] / 2.0f + mOffsetX;
    const float qy = box.mRect[1] + box.mRect[3] / 2.0f + mOffsetY;
    // One word wider than its box (a large count) would break between its
    // letters: it stays on one line, drawn smaller to fit the box.
    float wrapWidth = box.mRect[2];
    float fit = 1.0f;
    if (text.find_first_of(L" \t\n") == std::wstring::npos)
    {
        const float width = textfit::Width(graphics->mFont, text);
        fit = textfit::ShrinkToFit(width, box.mRect[2]);
        // The wrap width rises to the word's rounded-up width, for example 300 for a 299.4-wide
        // word in a 200-wide box, so the word never breaks.
        wrapWidth = std::max(wrapWidth, std::ceil(width));
    }
    math::Transform2D transform;
    transform.Scale(mScale * fit, mScale * fit);
    transform.Translate(centreX + (qx - centreX) * mScale, centreY + (qy - centreY) * mScale);
    auto record = graphics->DrawTextBox(text, wrapWidth, 0.0f, textlayout::kCentredBox, true).Transform(transform);
    record->SetAlign(textlayout::kAlignCentre, textlayout::kAlignCentre);
}

void HUDWindow::Update(float dt)
{
    mTime += dt;
    for (NQButtonFrame* button : mButtons)
        button->Update(dt);
}

void HUDWindow::Refresh()
{
}

void HUDWindow::Reserved()
{
}

void HUDWindow::OnClose()
{
}

void HUDWindow::OnMouseMove(int x, int y)
{
    mPointerX = float(x);
    mPointerY = float(y);
    // Each button tests the pointer itself; nothing is returned here.
    for (NQButtonFrame* button : mButtons)
        button->HitTest(x, y);
}

void HUDWindow::OnMouseUp(int, int)
{
}

void HUDWindow::OnMouseDown(int, int)
{
}

void HUDWindow::OnMouseWheel(int)
{
}

void HUDWindow::OnChar(int)
{
}

void HUDWindow::OnKeyDown(int)
{
}

// Returns the index in mButtons of the first button whose rectangle holds the point, hidden
// buttons included, or -1 when there is none.
int HUDWindow::HitTest(int x, int y)
{
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        if (ContainsWithEdges(*mButtons[i], x, y))
            return int(i);
    }
    return -1;
}

std::wstring HUDWindow::Click(int x, int y)
{
    for (const NQButtonFrame* button : mButtons)
    {
        // Hidden buttons are passed over, and the first shown one in load order wins; the click
        // sound plays only when a button is found.
        if (!button->mShown || !ContainsWithEdges(*button, x, y))
            continue;
        std::wstring name = button->mName;
        k2::SoundTags::Instance()->Play(sounds::kClick);
        return name;
    }
    return {};
}

int HUDWindow::PartAt(int x, int y)
{
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        if (mButtons[i]->mShown && ContainsWithEdges(*mButtons[i], x, y))
            return int(i);
    }
    // Buttons are tested first. Otherwise a shown picture under the point makes it kPicturePart,
    // and anything else is kNoPart.
    return ShowsAt(x, y) ? kPicturePart : kNoPart;
}

bool HUDWindow::IsOpening() const
{
    return false;
}

std::wstring HUDWindow::ShownChoices() const
{
    // A button's label may be a picture or a text beside it.
    std::wstring choices = ShownButtonNames();
    // Builds one line per shown button name, shown picture name and slot=text pair, in list order,
    // so any change to what is shown or written changes the string.
    for (const NQFrameEntry* image : mImages)
    {
        if (image->mShown)
            choices += image->mName + L'\n';
    }
    for (const auto& [slot, text] : mTexts)
        choices += slot + L'=' + text + L'\n';
    return choices;
}

std::wstring HUDWindow::ShownButtonNames() const
{
    std::wstring names;
    for (const NQButtonFrame* button : mButtons)
    {
        if (button->mShown)
            names += button->mName + L'\n';
    }
    return names;
}

void HUDWindow::WatchChoices()
{
    std::wstring choices = ShownChoices();
    // The first snapshot is only stored; later ones mark a change only when they differ from the
    // last.
    if (mSeenChoices && *mSeenChoices != choices)
        mArrival.MarkChoicesChanged();
    mSeenChoices = std::move(choices);
}

PressReceiver HUDWindow::ReceiverAt(int x, int y)
{
    const int part = PartAt(x, y);
    if (part == kNoPart)
        return {};
    const PressReceiver receiver{this, part};
    // Gives an empty receiver where nothing is shown. A receiver that the arrival state does not
    // yet take is returned in its settling form.
    return IsSettled(receiver) ? receiver : receiver.Settling();
}

bool HUDWindow::IsSettled(const std::optional<PressReceiver>& on) const
{
    return mArrival.Takes(IsOpening(), on);
}

bool HUDWindow::ShowsAt(int x, int y) const
{
    // Where the buttons take their clicks.
    for (const NQButtonFrame* button : mButtons)
        if (button->mShown && ContainsWithEdges(*button, x, y))
            return true;
    if (mScale <= 0.0f)
        return false; // the pictures are shrunk to nothing
    // The pictures placed as DrawImage places them.
    const NQGameServices::ViewRect view = NQGameServices::Get()->GetViewRect();
    const float centreX = view.x + view.width / 2.0f;
    const float centreY = view.y + view.height / 2.0f;
    // This is the inverse of DrawImage: at scale 0.5 about centre x 512, screen x 312 maps back to
    // 512 + (312 - 512) / 0.5 = 112.
    const float px = centreX + (float(x) - centreX) / mScale;
    const float py = centreY + (float(y) - centreY) / mScale;
    for (const NQFrameEntry* image : mImages)
    {
        const float* r = image->mRect;
        // A frame whose picture failed to load takes no presses, just as it shows nothing.
        if (image->mShown && image->mPicture && px >= r[0] + mOffsetX && px <= r[0] + mOffsetX + r[2] &&
            py >= r[1] + mOffsetY && py <= r[1] + mOffsetY + r[3])
            return true;
    }
    return false;
}

NQButtonFrame* HUDWindow::FindButton(const std::wstring& name) const
{
    for (NQButtonFrame* button : mButtons)
    {
        // When names repeat, the first in load order is returned.
        if (button->mName == name)
            return button;
    }
    return nullptr;
}

void HUDWindow::SetText(const std::wstring& slot, const std::wstring& text)
{
    // An existing slot keeps its place in mTexts and so its draw order; a new slot is drawn after
    // all earlier ones.
    for (auto& pair : mTexts)
    {
        if (pair.first == slot)
        {
            pair.second = text;
            return;
        }
    }
    mTexts.emplace_back(slot, text);
}

void HUDWindow::SetImageVisible(const std::wstring& name, bool shown)
{
    for (NQFrameEntry* image : mImages)
    {
        // Every picture of that name changes, not only the first.
        if (image->mName == name)
            image->mShown = shown ? 1 : 0;
    }
}

void HUDWindow::SetFont(const resource::ResourceHandle<render::BMFont>& font)
{
    mFont = font;
}
