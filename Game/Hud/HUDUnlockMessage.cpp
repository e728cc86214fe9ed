/*
 * Shows a queue of unlock notices, one id at a time, on top of the layout-driven base window. The
 * constructor keeps each requested id that has a matching layer in the layout's icon group and
 * builds a hidden frame for it, then shows the first id. ShowId makes one icon visible and fills
 * the caption and message slots. Click advances mCurrent on each "ok" and returns "ok" to its
 * caller only after the last id.
 */
#include "Game/Hud/HUDUnlockMessage.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"

#include <algorithm>

namespace
{
constexpr const wchar_t* kMessageSlot = L"message";
constexpr const wchar_t* kButtonSlot = L"button";
constexpr int kNoButton = -1;

std::wstring IconName(int32_t id)
{
    return std::wstring(HUDUnlockMessage::kIconPrefix) + std::to_wstring(id);
}

// An id may carry a caption of its own (a new enemy is no new weapon); the
// others share the common one.
std::wstring CaptionOf(int32_t id)
{
    LocalStrings* strings = LocalStrings::Instance();
    const std::wstring own = std::wstring(HUDUnlockMessage::kOwnCaptionPrefix) + std::to_wstring(id);
    // For id 7 the key is "unlock_caption_7". It is used only when the string table holds that
    // key; otherwise the common caption key is used.
    return strings->Get(strings->GetTable().count(own) ? own : std::wstring(HUDUnlockMessage::kCaption));
}
} // namespace

HUDUnlockMessage::HUDUnlockMessage(const std::vector<int32_t>& ids)
{
    mLayer = kScreenLayer;
    LoadLayout(kLayout);
    if (file::ImageContainer* container = mLayoutContainer)
    {
        std::vector<std::wstring> names;
        container->ListLayers(kIconGroup, false, names, false);
        // Ids with no layer named like "icons/id7" are dropped, so mIds may be shorter than ids.
        // An id listed twice gets two frames and is shown twice.
        for (const int32_t id : ids)
        {
            const std::wstring wanted = IconName(id);
            for (const std::wstring& name : names)
            {
                if (name != wanted)
                    continue;
                const base::ImageInfo* info = container->FindLayer(name);
                if (!info)
                    continue;
                auto* frame = new NQFrameEntry;
                frame->mOwnsPicture = 1;
                frame->mRect[0] = info->x;
                frame->mRect[1] = info->y;
                frame->mRect[2] = info->w;
                frame->mRect[3] = info->h;
                frame->mLayerIndex = info->index;
                frame->mName = name;
                frame->mPicture = LoadLayerPicture(name, container);
                frame->mShown = 0;
                // The frame goes into both lists. mImages owns it, and the base destructor deletes
                // it from there; mIcons only points to it for ShowId.
                mIcons.push_back(frame);
                mImages.push_back(frame);
                mIds.push_back(id);
            }
        }
    }
    // Sorting again places the icon frames among the layout's pictures by layer index.
    SortImages();
    SetFont(Game::GetBoardFont(GameWindow::kFontMain32_2));
    SetText(kCaptionSlot, LocalStrings::Instance()->Get(kCaption));
    SetText(kButtonSlot, LocalStrings::Instance()->Get(L"unlock_button"));
    // No kept id: no icon and no text; the first "ok" answers at once.
    if (!mIds.empty())
        ShowId(mIds.front());
}

HUDUnlockMessage::~HUDUnlockMessage()
{
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
}

void HUDUnlockMessage::ShowId(int32_t id)
{
    const std::wstring wanted = IconName(id);
    for (NQFrameEntry* icon : mIcons)
    {
        const bool match = icon->mName == wanted;
        // Every icon is set, not only the match, so the previous id's icon is hidden.
        icon->mShown = match ? 1 : 0;
        if (!match)
            continue;
        SetText(kCaptionSlot, CaptionOf(id));
        SetText(kMessageSlot, LocalStrings::Instance()->Get(L"unlock_" + std::to_wstring(id)));
    }
}

void HUDUnlockMessage::Draw(render::Graphics* graphics)
{
    DrawImages(graphics);
    DrawButtons(graphics);
    for (const auto& [slot, text] : mTexts)
    {
        // The font is set per slot because DrawText draws the other slots in the window's current
        // font, while the caption slot takes the large font there regardless.
        SetFont(Game::GetBoardFont(slot == kButtonSlot ? GameWindow::kFontLarge : GameWindow::kFontMain32_2));
        DrawText(graphics, slot, text);
    }
}

int HUDUnlockMessage::HitTest(int, int)
{
    return kNoButton;
}

std::wstring HUDUnlockMessage::Click(int x, int y)
{
    if (HUDWindow::Click(x, y) != kOkButton)
        return {};
    // With two ids, the first "ok" makes mCurrent 1 and shows the second id; the second "ok" makes
    // it 2 and returns "ok".
    ++mCurrent;
    if (mCurrent >= int32_t(mIds.size()))
        return kOkButton;
    // A new message under the pointer: the frame's look at the choices
    // keeps the second tap of a double tap on "ok" from closing it unread.
    ShowId(mIds[size_t(mCurrent)]);
    return {};
}
