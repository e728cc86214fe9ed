#include "Game/Game.h"

#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Profiles.h"
#include "Core/Math/Transform2D.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/DrawAnchor.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQResources.h"
#include "Game/Data/ProfileName.h"
#include "Game/Data/ReleasePicture.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/NQPlayerVolumes.h"
#include "Game/RequiredData.h"
#include "Game/StartupFrames.h"
#include "Game/MeteredLoad.h"
#include "Game/StartBudget.h"
#include "Game/StartupPictures.h"
#include "Platform/Win32/Clock.h"
#include "Platform/Win32/MessageBox.h"
#include "Psd/PsdTypes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

namespace
{
constexpr uint32_t kLogicalWidth = 1024;
constexpr uint32_t kLogicalHeight = 768;
constexpr uint32_t kMaxLogicalWidth = 1366;
// Where the side pictures meet the 1024-wide play area.
constexpr float kLeftSideEdge = 1.0f;
constexpr float kRightSideEdge = 1023.0f;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr int kClearColour = 1;
// The strings may be what is damaged, so the box's caption is fixed.
constexpr const wchar_t* kDamagedDataCaption = L"Bramblecoat Wars";
constexpr int kDamagedDataExitCode = 1;

// The performance counter, as the frame timer reads it: the start-up's logo
// time and the frames' time run on one clock.
double CounterSeconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Draws the part of the picture that lies between clipLeft and clipRight,
// the picture scaled by (scaleX, scaleY) with its top-left corner at (left, top).
void DrawClipped(render::Graphics* graphics, const render::Image& picture, float left, float top, float scaleX,
                 float scaleY, float clipLeft, float clipRight)
{
    const float from = std::max(left, clipLeft);
    const float to = std::min(left + float(picture.GetWidth()) * scaleX, clipRight);
    if (to <= from)
        return; // nothing of it lies there
    const float source[4] = {(from - left) / scaleX, 0.0f, (to - from) / scaleX, float(picture.GetHeight())};
    math::Transform2D placement;
    placement.Scale(scaleX, scaleY);
    placement.Translate(from, top);
    auto record = graphics->DrawImage(picture);
    record->SetSource(source);
    auto placed = record.Transform(placement);
}
} // namespace

Game::Game() : Game(LevelHudFactory([] { return new HUD; }), LevelSource()) {}

Game::Game(LevelHudFactory makeHud) : Game(std::move(makeHud), LevelSource()) {}

Game::Game(LevelSource level) : Game(LevelHudFactory([] { return new HUD; }), std::move(level)) {}

Game::Game(LevelHudFactory makeHud, LevelSource level)
    : Game(std::move(makeHud), LevelTutorialFactory([] { return NQTutorial::Instance(); }), std::move(level))
{
}

Game::Game(LevelHudFactory makeHud, LevelTutorialFactory makeTutorial, LevelSource level)
    : mMakeHud(std::move(makeHud)), mMakeTutorial(std::move(makeTutorial)), mLevelSource(std::move(level))
{
    mLogicalWidth = kLogicalWidth;
    mLogicalHeight = kLogicalHeight;
    mMaxLogicalWidth = kMaxLogicalWidth;
    mPublisher = L"Brenik";
    mTitle = L"BramblecoatWars";
    if (!mLevelSource)
        mLevelSource = [this] { return mGameWindow ? mGameWindow->GetLevel() : nullptr; };
    sGame = this;
}

Game::~Game()
{
    // Nothing may read the level's volumes while it goes.
    k2::SoundTags::Instance()->SetPlayerVolumes(nullptr);
    delete mVolumes;
    mVolumes = nullptr;

    render::ParticleSystem::Instance()->ReleaseTextures();
    // The frame manager opens the root board only at the next frame: before
    // it, the board is the game's to delete.
    const bool boardOpen = mFrameManager && mRootBoard && mFrameManager->FindFrame(mRootBoard) >= 0;
    if (mRootBoard && !boardOpen)
    {
        delete mRootBoard;
        mRootBoard = nullptr;
    }
    if (mFrameManager)
        mFrameManager->CloseAll(true, false);
    mRootBoard = nullptr;
    mGameWindow = nullptr;

    ReleasePicture(mLoading);
    ReleasePicture(mLeftSide);
    ReleasePicture(mRightSide);
    mMobShader.Reset();
    if (sGame == this)
        sGame = nullptr;
}

NQMap* Game::GetMap()
{
    return sGame && sGame->mLevelSource ? sGame->mLevelSource() : nullptr;
}

NQProgress* Game::GetProgress()
{
    NQMap* map = GetMap();
    return map ? map->mProgress : nullptr;
}

GameWindow* Game::GetBoard() { return sGame ? sGame->GetRootBoard() : nullptr; }

resource::ResourceHandle<render::BMFont> Game::GetBoardFont(int index)
{
    GameWindow* board = GetBoard();
    if (!board)
        return {};
    return board->GetFont(index);
}

unsigned Game::StartHelperThreads() const
{
    return startup::StartupDecodeThreads();
}

HVResultEnum Game::Configure()
{
    file::FileManager::Instance()->mountTable[L"nq/"] = L"data.dat";
    mCaption = LocalStrings::Instance()->Get(L"game_caption");
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->SetNameRule(&profilename::Fit);
    profiles->Load();

    // Full screen unless the profile asks for a window.
    mWindowed = 0;
    tinyxml2::XMLElement* profile = profiles->GetCurrentProfile();
    if (const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr)
    {
        bool fullScreen = false;
        fs->QueryBoolAttribute("v", &fullScreen); // missing or not a boolean: false
        mWindowed = fullScreen ? 0 : 1;
    }
    // Decoded while the window and the renderer are made; the pack builder needs none.
    if (mArguments.empty() || mArguments[0] != L"--pack")
        mStartupPictures = startup::DecodeStartupPicturesAhead(mDrawOnOwnThread ? 0 : startup::StartupDecodeThreads());
    return HV_OK;
}

HVResultEnum Game::InitGame()
{
    // The first logo shows at once and fades in while the rest loads; the
    // HUD goes on with it.
    mRender->SetDecodePool(mStartupPictures.get());
    // The logos are the start's first pictures. Its time is the wall clock's:
    // the frames' counter may be a script's.
    StartBudget budget(&StartBudget::WallSeconds);
    mStartBudget = &budget;
    // With the summary at the end, the log shows how long the pictures took.
    HV_LOG(L"The start loads its pictures.\n");
    // The layouts, sheets and animations the start reads spend the same
    // budget as its pictures: past it, no picture is looked for either.
    std::optional<MeteredLoad> metered;
    metered.emplace(mRender, budget);
    // Input is answered at every step, the logos' own loading included;
    // frames are shown as often as they are due once there are logos.
    StartupFrames frames(&CounterSeconds, [this](float dt) { return ShowStartupFrame(dt); });
    mRender->SetLoadTick([this, &frames] {
        AnswerWindowDuringStart();
        frames.Tick();
    });
    mStartupSplash = std::make_unique<NQSplashScreens>();
    frames.Tick();
    HVResultEnum result = LoadGame();
    mRender->SetLoadTick(nullptr);
    metered.reset();
    if (mStartAbandoned)
    {
        // A close, not a failure: the game ends with its ordinary code.
        Stop();
        result = HV_OK;
    }
    else if (budget.IsSpent())
        result = StopOnSlowStart();
    // The slow start's message said it; otherwise the log shows what the pictures cost.
    if (!budget.IsSpent() || mStartAbandoned)
        HV_LOG(L"The start's pictures: %s.\n") % budget.Describe();
    mStartBudget = nullptr;
    // Not taken (a HUD of its own in tests, a failed start): no longer shown.
    mStartupSplash.reset();
    return result;
}

HVResultEnum Game::LoadGame()
{
    LoadMobShader();

    // Without the container there is nothing to load the sides from.
    if (file::ImageContainer* sides = file::FileManager::Instance()->OpenImageContainer(startup::kSidesPath))
    {
        mLeftSide = LoadImage(startup::kSides[0], sides);
        mRightSide = LoadImage(startup::kSides[1], sides);
        delete sides;
    }
    mLoading = LoadImage(startup::kLoadingPath, nullptr);

    mVolumes = new NQPlayerVolumes;
    k2::SoundTags::Instance()->SetPlayerVolumes(mVolumes);

    // Set first: what the board's Load creates reaches the board through the game.
    // The level releases its tutorial's pictures as it goes: the game goes
    // before the tutorial at the exit teardown.
    LevelTutorialFactory makeTutorial = [this] {
        LevelTutorial* tutorial = mMakeTutorial ? mMakeTutorial() : nullptr;
        if (auto* lifetime = dynamic_cast<base::SingletoneBase*>(tutorial))
            AddDependency(this, lifetime);
        return tutorial;
    };
    mGameWindow = new GameWindow(mMakeHud, makeTutorial);
    SetRootBoard(mGameWindow);
    // The level object has its sprites: what is left undecoded goes, the threads end.
    mRender->SetDecodePool(nullptr);
    mStartupPictures.reset();
    // The level's teardown, inside the game's, still uses these.
    AddDependency(this, k2::SoundTags::Instance());
    AddDependency(this, render::ParticleSystem::Instance());
    AddDependency(this, NQResources::Instance());
    AddDependency(this, file::Profiles::Instance());

    // The start-up pictures are loaded: the decoder's kept blocks go back.
    psdr_release_cache();
    if (mRender->IsLoadBudgetSpent() || (mStartBudget && mStartBudget->IsSpent()))
        return HV_FAIL; // the start says it took too long
    const std::wstring damaged = FindDamagedGameData(*mGameWindow);
    if (!damaged.empty())
        return StopOnDamagedData(damaged);
    return HV_OK;
}

void Game::LoadMobShader()
{
    // Given up on, the compiler held back or hung: a level start would wait
    // for it as long again, its loading picture standing all that while.
    if (mMobShader || mMobShaderGivenUp)
        return;
    const uint32_t givenUpBefore = mRender->mShaderCompilesGivenUp;
    resource::ResourceHandle<TMobShader> shader =
        resource::ResourceManager::Instance()->Get<TMobShader>(kMobShaderName);
    if (shader && shader->SetRender(mRender) == HV_OK && shader->Load() == HV_OK)
        mMobShader = shader;
    else
        mMobShaderGivenUp = mRender->mShaderCompilesGivenUp != givenUpBefore;
}

bool Game::ShowStartupFrame(float dt)
{
    if (mStartAbandoned || !mStartupSplash || !mRender->CheckDeviceReady() || mRender->IsInFrame())
        return false;
    // The logo shown fades in and then waits for the loading: the holds and
    // the logos that follow run once the game is loaded, or a tap moves on.
    mStartupSplash->UpdateWhileLoading(dt);
    // Tapped past the last logo: the game is still loading, and says so.
    if (mStartupSplash->IsPastLastLogo())
    {
        ShowLoadingScreen();
        return true;
    }
    DrawFrame([this](render::Graphics* screen) {
        screen->SetBlendMode(render::kBlendAlpha);
        mStartupSplash->Draw(screen);
        return HV_OK;
    });
    return true;
}

std::unique_ptr<NQSplashScreens> Game::TakeStartupSplash()
{
    return std::move(mStartupSplash);
}

HVResultEnum Game::StopOnDamagedData(const std::wstring& name)
{
    // What a closed start left unloaded is no damage.
    if (mStartAbandoned)
        return HV_FAIL;
    // One message: the screens that follow may find the same damage again.
    if (mDamagedDataReported)
        return HV_FAIL;
    // A file the spent budget left unread is no damage: the player learns
    // the start took too long, and what cost the most.
    if (mStartBudget && mStartBudget->IsSpent())
        return StopOnSlowStart();
    // Nor is one a level's spent budget left unread: the level is refused
    // naming what cost the most.
    if (mRender && mRender->IsLoadBudgetSpent())
        return HV_FAIL;
    mDamagedDataReported = true;
    // The player has "data.dat", not the entry inside it.
    return StopWithMessage(
        [&name](const std::wstring& folder) { return DamagedDataMessage(file::PlayerFileName(name), folder); });
}

HVResultEnum Game::StopOnSlowStart()
{
    // One message a run, as for damage; a closed start says nothing.
    if (mStartAbandoned || mDamagedDataReported || !mStartBudget)
        return HV_FAIL;
    HV_LOG(L"The start's pictures: %s.\n") % mStartBudget->Describe();
    return StopOnSlowStart(file::PlayerFileName(mStartBudget->GetCostliest()));
}

HVResultEnum Game::StopOnSlowStart(const std::wstring& costliest)
{
    if (mStartAbandoned || mDamagedDataReported)
        return HV_FAIL;
    mDamagedDataReported = true;
    return StopWithMessage([&costliest](const std::wstring& folder) { return SlowStartMessage(costliest, folder); });
}

HVResultEnum Game::StopWithMessage(const std::function<std::wstring(const std::wstring& folder)>& message)
{
    // The data root is the current folder since the start.
    std::error_code error;
    const std::wstring text = message(base::Utf8ToWide(std::filesystem::current_path(error).string()));
    HV_LOG(L"%s\n") % text;
    // Before the box, which waits: a game ended while it is up ends with it too.
    mExitCode = kDamagedDataExitCode;
    mShowMessageBox(text, kDamagedDataCaption, MB_OK | MB_ICONERROR);
    // Without the stop the loop would run on, a black window.
    Stop();
    return HV_FAIL;
}

void Game::ReportDamagedData(const std::wstring& name)
{
    StopOnDamagedData(name);
}

void Game::ReportLayerPictureRefused(const std::wstring& layer, file::ImageContainer* container)
{
    ReportLayerPictureNotLoaded(layer, container);
}

void Game::ReportSlowStart(const std::wstring& costliest)
{
    StopOnSlowStart(costliest);
}

HVResultEnum Game::UpdateGame(float)
{
    return HV_OK;
}

HVResultEnum Game::Frame(float dt)
{
    const HVResultEnum result = GameApplication::Frame(dt);
    if (result == HV_OK && mGameWindow)
        mGameWindow->OnFrameShown();
    return result;
}

HVResultEnum Game::DrawBars(render::Graphics* graphics)
{
    // No level (pack builder) or no left picture: plain bars.
    if (!mGameWindow || !mLeftSide)
        return GameApplication::DrawBars(graphics);
    const NQMap* map = GetMap();
    // A message over the battlefield keeps the battlefield's plain bars.
    if (!map || !map->ShowsSidePictures())
        return HV_OK;
    if (!mBarsVertical)
        return GameApplication::DrawBars(graphics);
    // Without a target the screen pass drew across the bars already.
    if (!mTarget)
        return HV_OK;
    // The pictures go on past the target into the bars: the same placement
    // on the screen, each bar showing only its own part of it.
    SideView onScreen;
    onScreen.scaleX = mTargetDrawScaleX;
    onScreen.scaleY = mTargetDrawScaleY;
    onScreen.offsetX = mTargetDrawX - (mViewportX + mViewportWidth * 0.5f) * mTargetDrawScaleX;
    onScreen.offsetY = mTargetDrawY - (mViewportY + mViewportHeight * 0.5f) * mTargetDrawScaleY;
    for (const Rect& bar : mBars)
        DrawSidePictures(graphics, onScreen, bar.x, bar.x + bar.width);
    return HV_OK;
}

void Game::DrawSideImages(render::Graphics* graphics)
{
    DrawSidePictures(graphics, SideView(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

void Game::DrawSidePictures(render::Graphics* graphics, const SideView& view, float clipLeft, float clipRight)
{
    render::Image* scaleFrom = mLeftSide ? mLeftSide : mRightSide;
    if (!scaleFrom)
        return;
    // As tall as the logical screen, against the play area's edges.
    const float s = float(kLogicalHeight) / float(scaleFrom->GetHeight());
    const float scaleX = s * view.scaleX;
    const float scaleY = s * view.scaleY;
    if (mLeftSide)
    {
        const float left = (kLeftSideEdge - float(mLeftSide->GetWidth()) * s) * view.scaleX + view.offsetX;
        DrawClipped(graphics, *mLeftSide, left, view.offsetY, scaleX, scaleY, clipLeft, clipRight);
    }
    if (mRightSide)
    {
        const float left = kRightSideEdge * view.scaleX + view.offsetX;
        DrawClipped(graphics, *mRightSide, left, view.offsetY, scaleX, scaleY, clipLeft, clipRight);
    }
}

HVResultEnum Game::ShowLoadingScreen()
{
    if (!mRender || !mRender->CheckDeviceReady())
        return HV_OK; // nothing can be shown now
    HVResultEnum result = mRender->BeginFrame();
    if (result != HV_OK)
        return result;
    {
        render::Graphics screen(mRender);
        result = HVResultEnum(screen.Clear(kClearColour, kBlack, 1.0f, 0));
        if (result != HV_OK)
            return result;
        if (mLoading && mTarget)
        {
            math::Transform2D placement;
            placement.Scale(mTargetDrawScaleX, mTargetDrawScaleY);
            placement.Translate(mTargetDrawX, mTargetDrawY);
            auto record = screen.DrawImage(*mLoading);
            record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
            auto placed = record.Transform(placement);
        }
        else if (mLoading)
        {
            screen.DrawImage(*mLoading);
        }
    }
    result = mRender->EndFrame();
    if (result != HV_OK)
        return result;
    result = mRender->Present();
    if (result != HV_OK)
        return result;
    return mRender->ExecuteCommands();
}

void Game::OnActivate()
{
    SoundSystem::Instance()->ResumeAll();
}

void Game::OnDeactivate()
{
    SoundSystem::Instance()->PauseAll();
    if (NQMap* map = GetMap())
        map->PauseIfPlaying();
}

HVResultEnum Game::SwitchScreenMode()
{
    const bool wasWindowed = IsWindowed();
    const HVResultEnum result = GameApplication::SwitchScreenMode();
    if (result != HV_OK)
        return result;
    NQMap* map = GetMap();
    // The pack builder has no level and no record to write.
    if (IsWindowed() != wasWindowed && map && map->mProgress)
        map->mProgress->SetFullscreen(!IsWindowed());
    return HV_OK;
}

HVResultEnum Game::OnScreenModeKey()
{
    // Full screen on a desktop too small for the window: the switch would do
    // nothing, so say why, as the options dialog does.
    if (IsWindowed() || !WindowDoesNotFitWorkArea())
        return SwitchScreenMode();
    if (!mFrameManager)
        return HV_OK;
    for (const widget::FrameManager::StackEntry& entry : mFrameManager->GetStack())
        if (auto* box = dynamic_cast<TMessageBox*>(entry.mFrame);
            box && !box->mLeaving && box->mMessageKey == TMessageBox::kWindowTooLarge)
            return HV_OK; // already told, and not going
    auto* box = new TMessageBox(TMessageBox::kWindowTooLarge, L"");
    box->Load();
    mFrameManager->PushDialog(box, true);
    return HV_OK;
}

widget::WidgetListener* Game::TopDialogKeys() const
{
    widget::Frame* dialog = mFrameManager ? mFrameManager->GetTopDialog() : nullptr;
    if (!dialog)
        return nullptr;
    return dialog->mFocusWidget ? dialog->mFocusWidget->mListener : dialog->mListener;
}

// The keys consult the stack the presses do: a dialog of the frame manager
// over the board answers alone, else the board's top window.
HVResultEnum Game::OnKeyDown(int key)
{
    if (IsStarting())
        return HV_OK; // the game is not there to answer yet
    if (widget::WidgetListener* dialog = TopDialogKeys())
        return dialog->OnKeyDown(key);
    if (!mGameWindow)
        return GameApplication::OnKeyDown(key);
    return mGameWindow->OnKeyDown(key);
}

HVResultEnum Game::OnKeyUp(int key)
{
    if (IsStarting())
        return HV_OK; // the game is not there to answer yet
    if (widget::WidgetListener* dialog = TopDialogKeys())
        return dialog->OnKeyUp(key);
    if (!mGameWindow)
        return GameApplication::OnKeyUp(key);
    return mGameWindow->OnKeyUp(key);
}

HVResultEnum Game::OnChar(char32_t character)
{
    if (IsStarting())
        return HV_OK; // the game is not there to answer yet
    if (widget::WidgetListener* dialog = TopDialogKeys())
        return dialog->OnChar(wchar_t(character));
    if (!mGameWindow)
        return GameApplication::OnChar(character);
    return mGameWindow->OnChar(wchar_t(character));
}

void Game::OnRootBoardDeleted(GameWindow* board)
{
    if (mGameWindow == board)
        mGameWindow = nullptr;
}
