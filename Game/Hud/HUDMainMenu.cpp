/*
 * Builds and runs the title screen. The constructor starts the music, loads the over-button
 * layout, starts the looping effects, fills in the greeting and picks the language picture. Once
 * per run, it also reports a profile file that was reset. Each frame, Update advances the buttons
 * and then the emitters by the same dt, and Draw paints the buttons with the emitters over them.
 * Pointer events go to the shared over-button helpers, but Click and PartAt test the profile band
 * first. The window owns its emitters, layout container and buttons, and deletes them in that
 * order.
 */
#include "Game/Hud/HUDMainMenu.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/BMFont.h"
#include "Core/File/Profiles.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/GameApplication.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDButtonOver.h"
#include "Game/Hud/OverButtons.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/TextFit.h"
#include "Game/Units/EmitterStates.h"

namespace
{
// Each code serves twice: as the value compared with the map's language and as the name of the
// picture shown for it.
constexpr const wchar_t* kRussian = L"ru";
constexpr const wchar_t* kEnglish = L"en";
constexpr const wchar_t* kCorruptMessage = L"profile_corrupt";
// The file was a link: nothing was lost, the link is set aside.
constexpr const wchar_t* kLinkMessage = L"profile_link";

// A particle effect's name in the library and its position on the screen.
struct Effect
{
    const char* name;
    float position[2];
};
constexpr Effect kEffects[] = {
    {"fog_01", {401.0f, 263.0f}},
    {"blik_1", {335.0f, 28.0f}},
    {"blik_2", {509.0f, 100.0f}},
    {"blik_4", {366.0f, 640.0f}},
};
} // namespace

HUDMainMenu::HUDMainMenu()
{
    k2::SoundTags::Instance()->PlayMusic(kMusic);
    // The layout comes first, because the pictures, text slots and buttons it loads are used by
    // Refresh and SetImageVisible below.
    LoadOverLayout(kLayout);
    // Without a map, as in a test level, the menu name is not set. HUDModalInput::Click compares
    // this name with "mmenu" to decide that the episode select takes this menu's place.
    NQMap* map = Game::GetMap();
    if (map)
        map->mCurrentMenu = kMenuName;

    for (const Effect& effect : kEffects)
    {
        render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(effect.name);
        // A library without the effect leaves it out rather than crash.
        if (!emitter)
        {
            // The name is widened one char at a time, which keeps plain ASCII effect names
            // readable in the log.
            HV_LOG(L"main menu effect %s is missing from the particle library\n") %
                std::wstring(effect.name, effect.name + std::char_traits<char>::length(effect.name));
            continue;
        }
        emitter->SetPosition(effect.position, emitterstate::kParticlesFollow);
        emitter->SetLoopMode(emitterstate::kLoopForever);
        emitter->SetState(emitterstate::kPlaying);
        // Only emitters that were created are kept, and the destructor deletes them.
        mEffects.push_back(emitter);
    }

    // The font is set before Refresh, because Refresh measures the greeting name with mFont.
    if (Game* game = Game::Get(); game && game->GetRootBoard())
        SetFont(game->GetRootBoard()->GetFont(GameWindow::kFontNormal));
    Refresh();

    // With no map, or with any language other than "ru", the English picture shows.
    const bool russian = map && map->mLanguage == kRussian;
    SetImageVisible(kRussian, russian);
    SetImageVisible(kEnglish, !russian);

    if (file::Profiles::sProfilesReset)
    {
        // Without a running application (a test's level) there is nowhere to show it.
        framework::GameApplication* application = framework::GameApplication::Current();
        if (application && application->mFrameManager)
        {
            // A reset caused by a link gets the link text; any other cause gets the
            // corrupt-profile text.
            const bool link = file::Profiles::sResetCause == file::Profiles::ResetCause::Link;
            auto* box = new TMessageBox(link ? kLinkMessage : kCorruptMessage, L"");
            box->Load();
            application->mFrameManager->PushDialog(box, true);
        }
        // Told once per run.
        file::Profiles::sProfilesReset = false;
    }
}

HUDMainMenu::~HUDMainMenu()
{
    base::DeleteAll(mEffects);
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
    base::DeleteAll(mOverButtons);
}

void HUDMainMenu::LoadOverLayout(const std::wstring& name)
{
    overbuttons::LoadOverLayout(*this, mOverButtons, name);
}

void HUDMainMenu::Draw(render::Graphics* graphics)
{
    // overbuttons::Draw receives the pointer even when it is null; only the particle pass returns
    // early on it.
    overbuttons::Draw(*this, mOverButtons, graphics);
    if (!graphics)
        return;
    // Above the buttons.
    for (render::ParticleEmitter* emitter : mEffects)
        graphics->DrawParticles(emitter);
}

void HUDMainMenu::Update(float dt)
{
    // The buttons and the emitters both advance by the same dt.
    overbuttons::ModalUpdate(*this, mOverButtons, dt);
    for (render::ParticleEmitter* emitter : mEffects)
        emitter->Update(dt);
}

void HUDMainMenu::Refresh()
{
    const NQMap* map = Game::GetMap();
    // The name comes from the map's progress. Without a map or progress it is empty, and the
    // localised "unnamed_player" takes its place.
    std::wstring name = map && map->mProgress ? map->mProgress->GetCurrentName() : std::wstring();
    LocalStrings* strings = LocalStrings::Instance();
    if (name.empty())
        name = strings->Get(L"unnamed_player");
    const std::wstring before = strings->Get(L"greet_1");
    const std::wstring after = strings->Get(L"greet_2");
    // One line at the screen's bottom edge: a long name is cut, never wrapped below it.
    const auto slot = mTextSlots.find(kGreetSlot);
    // The slot's width mRect[2] limits the whole line. CutToFit is given the text before and after
    // the name, and only the name is shortened. A missing slot or a zero width leaves the name
    // whole.
    if (slot != mTextSlots.end() && slot->second && slot->second->mRect[2] > 0.0f)
        name = textfit::CutToFit(mFont.Get(), name, slot->second->mRect[2], before, after);
    SetText(kGreetSlot, before + name + after);
}

void HUDMainMenu::OnMouseMove(int x, int y)
{
    overbuttons::MouseMove(mOverButtons, x, y);
}

void HUDMainMenu::OnMouseUp(int x, int y)
{
    overbuttons::MouseUp(mOverButtons, x, y);
}

void HUDMainMenu::OnMouseDown(int x, int y)
{
    overbuttons::MouseDown(mOverButtons, x, y);
}

std::wstring HUDMainMenu::Click(int x, int y)
{
    // The profile band answers silently, whatever button reaches into it.
    if (InProfileArea(x, y))
        return L"profile";
    return overbuttons::Click(mOverButtons, x, y);
}

int HUDMainMenu::PartAt(int x, int y)
{
    // kProfilePart (-3) is returned for the band before any button's part is looked up.
    if (InProfileArea(x, y))
        return kProfilePart;
    return overbuttons::PartAt(*this, mOverButtons, x, y);
}

// The band includes both ends: when ShowsAt is true, y = 721 and y = 1023 count, while y = 720 and
// y = 1024 do not.
bool HUDMainMenu::InProfileArea(int x, int y) const
{
    // Only where the menu is drawn: not the bars, not beside its picture.
    return y >= kProfileAreaTop && y <= kProfileAreaBottom && ShowsAt(x, y);
}
