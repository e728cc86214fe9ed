/*
 * Shows the profile list in up to kMaxProfiles rows, each made of a text slot "profileN" and a
 * button "pN". Refresh writes the names, or the localised empty text, into the rows. It shows only
 * the button of the row holding the current name, plus the confirm button when any profile exists.
 * A press on a row's text slot selects that profile through NQProgress and refreshes the list. A
 * click on "delete" asks the HUD for confirmation when a current profile exists.
 */
#include "Game/Hud/HUDProfiles.h"

#include "Core/Base/DeleteAll.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BMFont.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/OverButtons.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/TextFit.h"

#include <string>

namespace
{
// Returns an empty handle when there is no game or no root board yet.
resource::ResourceHandle<render::BMFont> BoardFont(int index)
{
    Game* game = Game::Get();
    if (!game || !game->GetRootBoard())
        return {};
    return game->GetRootBoard()->GetFont(index);
}

// NumberedName(L"p", 3) gives "p3".
std::wstring NumberedName(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}
} // namespace

HUDProfiles::HUDProfiles()
{
    overbuttons::LoadOverLayout(*this, mOverButtons, kLayout);
    SetText(L"caption", LocalStrings::Instance()->Get(L"profiles_caption"));
    Refresh();
    SetFont(BoardFont(GameWindow::kFontMain32_2));
    SetText(L"select", LocalStrings::Instance()->Get(L"profiles_select"));
}

HUDProfiles::~HUDProfiles()
{
    base::DeleteAll(mOverButtons);
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
}

// Returns the first button with that name, or null when the layout has none.
HUDButtonOver* HUDProfiles::FindOverButton(const std::wstring& name) const
{
    for (HUDButtonOver* button : mOverButtons)
    {
        if (button->mName == name)
            return button;
    }
    return nullptr;
}

void HUDProfiles::Draw(render::Graphics* graphics)
{
    overbuttons::Draw(*this, mOverButtons, graphics);
}

void HUDProfiles::Update(float dt)
{
    overbuttons::ModalUpdate(*this, mOverButtons, dt);
}

void HUDProfiles::Refresh()
{
    NQProgress* progress = Game::GetProgress();
    // The static empty list gives the reference something to bind to when there is no progress.
    static const std::vector<std::wstring> kNoNames;
    const std::vector<std::wstring>& names = progress ? progress->GetProfileNames() : kNoNames;
    const std::wstring current = progress ? progress->GetCurrentName() : std::wstring();
    const int n = int(names.size());
    const std::wstring empty = LocalStrings::Instance()->Get(L"empty_profile");
    // The rows are drawn in the window's font, the row buttons in the normal one.
    const auto rowFont = BoardFont(GameWindow::kFontMain32_2);
    const auto labelFont = BoardFont(GameWindow::kFontNormal);
    for (int i = 1; i <= kMaxProfiles; ++i)
    {
        // Row i shows name i - 1. With two profiles, rows 1 and 2 show them, and every later row
        // shows the empty text.
        const std::wstring& text = i <= n ? names[size_t(i - 1)] : empty;
        // A long name is cut to its row, never wrapped onto a second line.
        const auto slot = mTextSlots.find(NumberedName(L"profile", i));
        const bool measured = slot != mTextSlots.end() && slot->second && slot->second->mRect[2] > 0.0f;
        SetText(NumberedName(L"profile", i),
                measured ? textfit::CutToFit(rowFont.Get(), text, slot->second->mRect[2]) : text);
        if (HUDButtonOver* button = FindOverButton(NumberedName(L"p", i)))
        {
            // A button without a label, or with no label room, keeps the full name.
            const bool placed = button->mHasLabel && button->LabelRoom() > 0.0f;
            button->mLabel = placed ? textfit::CutToFit(labelFont.Get(), text, button->LabelRoom()) : text;
            button->mFont = labelFont;
            // Only the current row's button shows, carrying the name.
            button->mVisible = text == current ? 1 : 0;
        }
    }
    // The confirm button shows only when at least one profile exists.
    if (HUDButtonOver* confirm = FindOverButton(L"confirm"))
        confirm->mVisible = n > 0 ? 1 : 0;
}

void HUDProfiles::OnMouseMove(int x, int y)
{
    overbuttons::MouseMove(mOverButtons, x, y);
}

void HUDProfiles::OnMouseUp(int x, int y)
{
    overbuttons::MouseUp(mOverButtons, x, y);
}

void HUDProfiles::OnMouseDown(int x, int y)
{
    overbuttons::MouseDown(mOverButtons, x, y);
    NQProgress* progress = Game::GetProgress();
    if (!progress)
        return;
    // Signed on both sides: the counter starts below zero.
    int counter = kFirstSlotCounter;
    const float px = float(x);
    const float py = float(y);
    // The map is ordered by name in plain code-unit order.
    for (const auto& [name, slot] : mTextSlots)
    {
        // Slots get consecutive indexes in map order, and null slots are counted too. Index 0
        // therefore falls on the first slot after those that take the negative numbers.
        const int index = counter++;
        if (!slot)
            continue;
        // The bounds are strict, so a press exactly on a slot's edge selects nothing.
        const bool inside = px > slot->mRect[0] && px < slot->mRect[0] + slot->mRect[2] && py > slot->mRect[1] &&
                            py < slot->mRect[1] + slot->mRect[3];
        const int n = int(progress->GetProfileNames().size());
        // Indexes outside the current list, the negative ones included, select nothing.
        if (!inside || index < 0 || index >= n)
            continue;
        // A copy: selecting reloads the name list.
        const std::wstring selected = progress->GetProfileNames()[size_t(index)];
        progress->SelectProfile(selected);
        Refresh();
    }
}

std::wstring HUDProfiles::Click(int x, int y)
{
    std::wstring name = overbuttons::Click(mOverButtons, x, y);
    // Any other button name goes back to the caller unchanged.
    if (name != L"delete")
        return name;
    NQMap* map = Game::GetMap();
    NQProgress* progress = Game::GetProgress();
    HUD* hud = HUD::Of(map);
    // Without a current profile the click still returns "delete", but no confirmation opens.
    if (hud && progress && !progress->GetCurrentName().empty())
        hud->ConfirmProfileDeletion();
    return name;
}

int HUDProfiles::PartAt(int x, int y)
{
    return overbuttons::PartAt(*this, mOverButtons, x, y);
}
