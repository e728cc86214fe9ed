/*
 * Free functions that give a HUDWindow a set of HUDButtonOver buttons read from a screen layout.
 * LoadOverLayout makes one button for each "button" group of the layout and appends it to a vector
 * the caller keeps. The input, draw and update helpers forward each event to every button in
 * vector order; the drawing and modal ones first call the window's own HUDWindow behaviour. Click
 * and PartAt take the first button that contains the point. TapButton stands in for a key by
 * sending a press and a release at a button's centre.
 */
#include "Game/Hud/OverButtons.h"

#include "Core/File/ImageContainer.h"
#include "Core/Input/InputListener.h"
#include "Core/Sound/SoundTags.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Hud/ScreenLayout.h"

namespace overbuttons
{
namespace
{
const wchar_t* const kClickSound = L"simple";

// This is null when no game exists, and every caller checks for that.
GameWindow* RootBoard()
{
    Game* game = Game::Get();
    return game ? game->GetRootBoard() : nullptr;
}
} // namespace

void LoadOverLayout(HUDWindow& window, std::vector<HUDButtonOver*>& buttons, const std::wstring& layout,
                    const LayoutForm& form)
{
    // The old container is deleted before the new one opens. A failed open leaves the window
    // without a container and adds no buttons.
    delete window.mLayoutContainer;
    window.mLayoutContainer = OpenScreenLayoutOrReport(layout);
    file::ImageContainer* container = window.mLayoutContainer;
    if (!container)
        return;
    window.LoadImagesAndTexts(container);
    window.SortImages();
    if (form.hideMenuIcon)
        window.SetImageVisible(kMenuIcon, false);

    GameWindow* board = RootBoard();
    std::vector<std::wstring> folders;
    // Each group found under "button" names one button's folder, and its string key is that
    // folder.
    container->ListGroups(L"button", folders, true);
    for (const std::wstring& folder : folders)
    {
        auto* button = new HUDButtonOver(container, folder);
        button->mLabel = LocalStrings::Instance()->Get(folder);
        // All labels are large when the form asks for it. Otherwise only the kLargeLabelFolder
        // folder gets a large label.
        const bool large = form.allLabelsLarge || folder == kLargeLabelFolder;
        // With no root board, the button's font is left as constructed.
        if (board)
            button->mFont = board->GetFont(large ? GameWindow::kFontLarge : GameWindow::kFontNormal);
        buttons.push_back(button);
    }
}

void Draw(HUDWindow& window, const std::vector<HUDButtonOver*>& buttons, render::Graphics* graphics)
{
    // The qualified call skips virtual dispatch, so a window override that calls this helper does
    // not call itself again.
    window.HUDWindow::Draw(graphics);
    for (HUDButtonOver* button : buttons)
        button->Draw(graphics);
}

std::wstring Click(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
    {
        if (!button->Contains(x, y))
            continue;
        // The click sound plays only when a button is hit. An empty name means no button.
        std::wstring name = button->mName;
        k2::SoundTags::Instance()->Play(kClickSound);
        return name;
    }
    return {};
}

int PartAt(HUDWindow& window, const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Buttons answer with their index, and only points that miss every button reach the
        // window's own parts.
        if (buttons[i]->Contains(x, y))
            return int(i);
    }
    return window.HUDWindow::PartAt(x, y);
}

void MouseMove(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        button->OnMouseMove(x, y);
}

void ModalMouseMove(HUDWindow& window, const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    // The window hears the move before its buttons.
    window.HUDWindow::OnMouseMove(x, y);
    MouseMove(buttons, x, y);
}

void MouseDown(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        button->OnMouseDown(x, y);
}

void MouseUp(const std::vector<HUDButtonOver*>& buttons, int x, int y)
{
    for (HUDButtonOver* button : buttons)
        button->OnMouseUp(x, y);
}

void ModalUpdate(HUDWindow& window, const std::vector<HUDButtonOver*>& buttons, float dt)
{
    window.HUDWindow::Update(dt);
    if (GameWindow* board = RootBoard())
    {
        // The board's pointer is copied into the window on every update.
        window.mPointerX = float(board->GetPointerX());
        window.mPointerY = float(board->GetPointerY());
    }
    for (HUDButtonOver* button : buttons)
        button->Update(dt);
}
void TapButton(const HUDButtonOver& button)
{
    GameWindow* board = RootBoard();
    // A hidden button, or one without a normal picture, cannot be tapped.
    if (!board || !button.mVisible || !button.mNormal)
        return;
    const float* rect = button.mNormal->mRect;
    // For a rect of {100, 50, 40, 20} and an offset of 10, the centre is (100 + 10 + 20, 50 + 10)
    // = (130, 60). The offset moves only x.
    const math::Vector3 centre(rect[0] + button.mOffsetX + rect[2] / 2.0f, rect[1] + rect[3] / 2.0f, 0.0f);
    // A key's tap: it acts at once, whatever the press settle holds back.
    const presssettle::KeyTap key;
    board->OnWidgetMouseDown(centre, input::kLeftButton);
    board->OnWidgetMouseUp(centre, input::kLeftButton);
}

HUDButtonOver* FindButton(const std::vector<HUDButtonOver*>& buttons, const std::wstring& name)
{
    // The first button with the name wins, so a later button with the same name is never found.
    for (HUDButtonOver* button : buttons)
        if (button->mName == name)
            return button;
    return nullptr;
}
} // namespace overbuttons
