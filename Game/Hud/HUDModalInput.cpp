#include "Game/Hud/HUDModalInput.h"

#include "Core/Base/LogMessage.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Profiles.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Game/Colours.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/ProfileName.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/OverButtons.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/TextFit.h"
#include "Game/TextLayout.h"

#include <algorithm>

namespace
{
constexpr const wchar_t* kCancel = L"cancel";
constexpr const wchar_t* kOk = L"ok";
} // namespace

HUDModalInput::HUDModalInput()
{
    mLayer = kModalLayer;
    overbuttons::LoadOverLayout(*this, mOverButtons, HUDModalMessage::kLayout);

    NQMap* map = Game::GetMap();
    const NQScreenState state = map ? map->mScreenState : screen::kNone;
    if (state == screen::kNewProfileName)
    {
        // Every profile of the file counts, the placeholder included.
        const size_t count = file::Profiles::Instance()->GetProfileNames().size();
        mName = LocalStrings::Instance()->Get(L"default_player") + std::to_wstring(count);
    }
    else if (state == screen::kRenameProfileName && map && map->mProgress)
    {
        mName = map->mProgress->GetCurrentName();
    }

    for (NQFrameEntry* frame : mImages)
    {
        if (frame->mName == HUDModalMessage::kInputPicture)
            mInputFrame = frame;
    }
    if (!mInputFrame)
        HV_LOG(L"name input: layout %s has no picture \"input\"\n") % std::wstring(HUDModalMessage::kLayout);

    SetText(kCaptionSlot, LocalStrings::Instance()->Get(L"profile_edit_caption"));
    NameChanged();
}

HUDModalInput::~HUDModalInput()
{
    for (HUDButtonOver* button : mOverButtons)
        delete button;
    mOverButtons.clear();
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
}

bool HUDModalInput::IsNameAcceptable() const
{
    if (mName.empty())
        return false;
    const std::vector<std::wstring> names = file::Profiles::Instance()->GetProfileNames();
    return std::find(names.begin(), names.end(), mName) == names.end();
}

void HUDModalInput::NameChanged()
{
    if (NQMap* map = Game::GetMap())
        map->mEditedName = mName;
    if (mOverButtons.size() > HUDModalMessage::kAcceptButton)
        mOverButtons[HUDModalMessage::kAcceptButton]->mVisible = IsNameAcceptable() ? 1 : 0;
}

void HUDModalInput::Draw(render::Graphics* graphics)
{
    overbuttons::Draw(*this, mOverButtons, graphics);
    if (!graphics)
        return;
    render::Font* font = NameFont();
    if (font)
        graphics->mFont = font;
    // Without the field picture the name goes to a fixed place.
    float x = kFallbackX;
    float y = kFallbackY;
    if (mInputFrame)
    {
        x = mInputFrame->mRect[0] + kTextIndent;
        y = mInputFrame->mRect[1] + mInputFrame->mRect[3] / 2.0f;
    }
    graphics->SetColor(colours::kWhite);
    math::Transform2D transform;
    transform.Translate(x, y);
    // The record draws when it goes out of scope: the text must outlive it.
    // A name wider than the field (one typed in a wider font) shows its end,
    // as a field scrolled to its caret.
    const std::wstring text = mInputFrame ? textfit::TailToFit(font, mName + kCursor, FieldRoom()) : mName + kCursor;
    auto record = graphics->DrawText(text).Transform(transform);
    record->SetAlign(textlayout::kAlignLeft, textlayout::kAlignCentre);
}

render::Font* HUDModalInput::NameFont() const
{
    GameWindow* board = Game::GetBoard();
    return board ? board->GetFont(GameWindow::kFontNormal).Get() : nullptr;
}

float HUDModalInput::FieldRoom() const
{
    return mInputFrame ? mInputFrame->mRect[2] - 2.0f * kTextIndent : 0.0f;
}

bool HUDModalInput::FitsField(const std::wstring& name) const
{
    // Unmeasurable, or no field to measure against: the length limit alone.
    render::Font* font = NameFont();
    if (!font || !mInputFrame)
        return true;
    return textfit::Width(font, name + kCursor) <= FieldRoom();
}

void HUDModalInput::Update(float dt)
{
    overbuttons::ModalUpdate(*this, mOverButtons, dt);
}

void HUDModalInput::OnMouseMove(int x, int y)
{
    overbuttons::MouseMove(mOverButtons, x, y);
}

void HUDModalInput::OnMouseDown(int x, int y)
{
    overbuttons::MouseDown(mOverButtons, x, y);
}

void HUDModalInput::OnMouseUp(int x, int y)
{
    overbuttons::MouseUp(mOverButtons, x, y);
}

void HUDModalInput::OnChar(int character)
{
    if (mName.size() < kMaxNameLength && character != ' ' && profilename::IsNameCharacter(character))
    {
        GameWindow* board = Game::GetBoard();
        render::BMFont* font = board ? board->GetFont(GameWindow::kFontMain32_2).Get() : nullptr;
        // The field takes no more than it can show.
        const std::wstring longer = mName + wchar_t(character);
        if (font && font->HasGlyph(wchar_t(character)) && FitsField(longer))
            mName = longer;
    }
    NameChanged();
}

void HUDModalInput::OnKeyDown(int key)
{
    if (key == kReturnKey || key == kKeypadEnterKey)
        return PressButton(HUDModalMessage::kAcceptButton);
    if (key == kEscapeKey)
        return PressButton(HUDModalMessage::kRefuseButton);
    if (key != kBackspaceKey)
        return;
    if (!mName.empty())
        mName.pop_back();
    NameChanged();
}

void HUDModalInput::PressButton(size_t index)
{
    // A hidden button (OK while the name is taken or empty) does nothing,
    // as a click on its place does.
    NQMap* map = Game::GetMap();
    if (!map || index >= mOverButtons.size() || !mOverButtons[index]->mVisible || !mOverButtons[index]->mNormal)
        return;
    const HUDButtonOver& button = *mOverButtons[index];
    const float* rect = button.mNormal->mRect;
    // Through the map, as the pointer's press and release go: the same
    // answer for every screen the box serves.
    const int x = int(rect[0] + button.mOffsetX + rect[2] / 2.0f);
    const int y = int(rect[1] + rect[3] / 2.0f);
    // A key: it acts at once, whatever the press settle holds back.
    const presssettle::KeyTap key;
    map->OnMouseDown(x, y);
    map->OnMouseUp(x, y);
}

std::wstring HUDModalInput::Click(int x, int y)
{
    const std::wstring result = overbuttons::Click(mOverButtons, x, y);
    NQMap* map = Game::GetMap();
    if (!map)
        return result;
    // Closing deletes this window: everything needed afterwards is copied first.
    const NQScreenState state = map->mScreenState;
    const std::wstring menu = map->mCurrentMenu;
    const std::wstring edited = map->mEditedName;
    HUD* hud = HUD::Of(map);

    if (result == kCancel && state == screen::kRenameProfileName)
    {
        map->mEditedName.clear();
        if (hud)
            hud->CloseTopWindow();
        map->mScreenState = screen::kProfiles;
        return result;
    }
    if (result != kOk || (state != screen::kNewProfileName && state != screen::kRenameProfileName))
        return result;

    if (map->mProgress)
    {
        if (state == screen::kNewProfileName)
            map->mProgress->SwitchProfile(edited);
        else
            map->mProgress->RenameProfile(edited);
    }
    if (hud)
        hud->CloseTopWindow();
    map->mEditedName.clear();
    if (menu == L"mmenu")
    {
        // The main menu lay below the input; the episode select takes its place.
        if (hud)
        {
            hud->CloseTopWindow();
            hud->ShowEpisodeSelect();
        }
    }
    else if (menu == L"shop")
    {
        // The main menu under the input goes; the shop opens as from a menu.
        if (hud)
        {
            hud->CloseTopWindow();
            hud->ShowShop(false);
        }
        NQMap::sShopReturnTarget = L"mmenu";
    }
    else
    {
        map->mScreenState = screen::kProfiles;
    }
    if (hud)
        hud->RefreshTopWindow();
    return result;
}

int HUDModalInput::PartAt(int x, int y)
{
    return overbuttons::PartAt(*this, mOverButtons, x, y);
}
