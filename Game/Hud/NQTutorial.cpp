#include "Game/Hud/NQTutorial.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/FileFunctions.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/Hud/NQTutorialCommand.h"
#include "Game/Hud/NQTutorialLesson.h"
#include "Game/Hud/NQTutorialRequest.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Hud/TutorialButton.h"
#include "Game/Level/InputBlocks.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/TextLayout.h"
#include "Xml/BoundedParse.h"

#include <tinyxml2.h>

#include <algorithm>

namespace
{
constexpr const wchar_t* kSkipLabel = L"tutorial_skip_label";
constexpr const wchar_t* kDropChanceOverride = L"dropChanceOverride";
constexpr const wchar_t* kGiftPrefix = L"gift_";
constexpr int kHintLayoutOption = 2;
// The command table's values of "pause".
constexpr int kPauseOff = 0;
constexpr int kPauseOn = 1;
constexpr float kNormalSpeed = 1.0f;
constexpr float kStopped = 0.0f;
constexpr float kNoHeldPause = -1.0f;

bool IsDone(NQProgress* progress, int id)
{
    return progress->GetTutorialStepState(id) == NQTutorialStep::kDone;
}

void SetIdle(NQProgress* progress, int id)
{
    progress->SetTutorialStepState(id, NQTutorialStep::kIdle);
}

// The level's tutorial effects undone: drop chance, both blocks and the spot filter.
void ResetLevelEffects()
{
    NQMap* map = Game::GetMap();
    if (!map)
        return; // nothing running to undo
    map->mDropChanceOverride = 0.0f;
    map->mTutorialSpotFilter = -1;
    if (HUD* hud = HUD::Of(map))
    {
        hud->mBlockShop = 0;
        hud->mBlockUI = 0;
    }
}

// The running game names the file to the player (once) and stops.
void ReportDamagedData(const std::wstring& file)
{
    if (framework::GameApplication* application = framework::GameApplication::Current())
        application->ReportDamagedData(file);
}

void Detach(layer::Layer* layer)
{
    if (layer && layer->GetParent())
        layer->GetParent()->RemoveChild(layer);
}
} // namespace

NQTutorial::NQTutorial(StandIn)
{
}

NQTutorial::NQTutorial()
{
    mHintPictures = file::FileManager::Instance()->OpenImageContainer(kHintLayout);
    NQProgress* progress = Game::GetProgress();
    mEnabled = progress && progress->IsTutorialEnabled() ? 1 : 0;
    LoadSteps();
    mTextRoot = new layer::Layer;
    mPictureRoot = new layer::Layer;
    ResetUnfinishedSteps();
    CreateSkipButton();
}

void NQTutorial::LoadSteps()
{
    const std::string text = base::ReadWholeFile(kScriptFile, file::DataKind::Description);
    tinyxml2::XMLDocument document;
    // An unreadable or broken script is a tutorial without steps; a refused
    // file was named when it was read.
    if (text.empty())
        return;
    const tinyxml2::XMLElement* root = xml::ParseBounded(document, text)
                                           ? document.FirstChildElement("tutorial")
                                           : nullptr;
    if (!root)
    {
        file::LogDamagedDataFile(kScriptFile, L"not a tutorial script; the tutorial is left out");
        return;
    }
    // Every lesson's hint folder is gone with the hint layout's list.
    if (mHintPictures && !mHintPictures->IsListRead())
    {
        const std::wstring list = mHintPictures->ListFileName();
        file::LogDamagedDataFile(list, L"its layer list cannot be read: no lesson shows its hint");
        ReportDamagedData(list);
    }
    int position = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("step"); element;
         element = element->NextSiblingElement("step"), ++position)
    {
        auto* step = new NQTutorialStep(this, mHintPictures);
        const bool loaded = step->Load(element);
        if (!step->mDamage.empty())
        {
            // A misread number would pause, block or give what the script
            // never meant: damage, as a script that does not parse.
            file::LogDamagedDataFile(kScriptFile, L"the step at place " + std::to_wstring(position + 1) + L": " +
                                                      step->mDamage + L"; the tutorial is left out");
            delete step;
            base::DeleteAll(mSteps);
            return;
        }
        if (!loaded)
        {
            file::LogDamagedDataFile(kScriptFile, L"the step at place " + std::to_wstring(position + 1) +
                                                      L" has no condition or no show element: left out");
            delete step;
            continue;
        }
        // Its hint would show nothing, and the lesson ask what the player
        // never sees: damage, named to the player.
        std::vector<std::wstring> hints;
        if (mHintPictures && mHintPictures->IsListRead() && !step->mShowFolder.empty() &&
            (mHintPictures->ListLayers(step->mShowFolder, true, hints, false) != HV_OK || hints.empty()))
        {
            file::LogDamagedDataFile(kScriptFile, L"step " + std::to_wstring(step->mId) + L" shows " +
                                                      std::wstring(kHintLayout) + L"/" + step->mShowFolder +
                                                      L", which is missing");
            ReportDamagedData(kScriptFile);
        }
        mSteps.push_back(step);
    }
}

void NQTutorial::CreateSkipButton()
{
    file::ImageContainer* skip = file::FileManager::Instance()->OpenImageContainer(kSkipLayout);
    NQFrameEntry* lower = CreateFrameEntryFromContainer(skip, kSkipLower);
    NQFrameEntry* upper = CreateFrameEntryFromContainer(skip, kSkipUpper);
    // The button takes both pictures.
    lower->mOwnsPicture = 0;
    upper->mOwnsPicture = 0;
    mSkipButton = new TutorialButton(*this, lower, upper, LocalStrings::Instance()->Get(kSkipLabel));
    mSkipButton->SetPosition(lower->mRect[0] + lower->mRect[2] * 0.5f, lower->mRect[1] + lower->mRect[3] * 0.5f,
                             0.0f);
    delete lower;
    delete upper;
    delete skip;
}

NQTutorial::~NQTutorial()
{
    ReleaseGraphics();
    base::DeleteAll(mSteps);
}

NQTutorial* NQTutorial::Instance()
{
    return base::Singletone<NQTutorial>::Instance();
}

namespace
{
// What the game's classes reach while no level can give them its tutorial.
class NoTutorial : public LevelTutorial
{
public:
    void OnEvent(const std::wstring&) override {}
    void OnMouseMove(int, int) override {}
    bool OnMouseDown(int, int) override { return false; }
    bool OnMouseUp(int, int) override { return false; }
    bool SkipButtonAt(int, int) const override { return false; }
    bool SkipButtonTakesPress() const override { return true; }
    void Update(float) override {}
    void Show() override {}
    void Hide() override {}
    void ClearHints() override {}
    void ResetUnfinishedSteps() override {}
    void ReloadState() override {}
    void SetEnabled(bool) override {}
    void ReleaseGraphics() override {}
};
} // namespace

LevelTutorial* LevelTutorial::Get()
{
    static NoTutorial none;
    NQMap* map = Game::GetMap();
    LevelTutorial* tutorial = map ? map->Tutorial() : nullptr;
    return tutorial ? tutorial : &none;
}

LevelTutorial* LevelTutorial::Find()
{
    NQMap* map = Game::GetMap();
    return map ? map->mTutorial : nullptr;
}

std::vector<base::SingletoneBase*> NQTutorial::GetDependencies()
{
    return {resource::ResourceManager::Instance()};
}

void NQTutorial::OnEvent(const std::wstring& name)
{
    if (!mEnabled)
        return;
    // By index: a step's commands never add steps, but the list is the tutorial's.
    for (size_t i = 0; i < mSteps.size(); ++i)
        mSteps[i]->OnEvent(name);
    // A lesson over leaves nothing behind that stops the player.
    if (!mShownStep)
        LiftLessonEffects();
}

void NQTutorial::OnMouseMove(int x, int y)
{
    if (!mVisible || !mEnabled || !mSkipButton)
        return;
    mSkipButton->HUDLayerButton::OnMouseMove(x, y);
}

bool NQTutorial::SkipButtonAt(int x, int y) const
{
    return mVisible && mEnabled && mSkipButton && mSkipButton->HitTest(x, y);
}

bool NQTutorial::SkipButtonTakesPress() const
{
    return mSkipArrival.Takes(false);
}

void NQTutorial::SetVisible(bool visible)
{
    // Back on the screen: a tap that brought it there must not skip the lesson
    // with its second half. Marked here: the lesson shows over whatever is
    // the screen's top without changing it.
    if (visible && !mVisible)
        mSkipArrival.MarkShownAgain();
    mVisible = visible ? 1 : 0;
}

bool NQTutorial::OnMouseDown(int x, int y)
{
    return SkipButtonAt(x, y);
}

bool NQTutorial::OnMouseUp(int x, int y)
{
    if (!SkipButtonAt(x, y))
        return false;
    mSkipButton->OnClick(x, y);
    return true;
}

void NQTutorial::Update(float dt)
{
    if (!mEnabled)
        return;
    CheckShownStep();
    if (!mShownStep)
        LiftLessonEffects();
    if (!mVisible || !mSkipButton)
        return;
    mSkipButton->HUDLayerButton::Update(dt);
}

void NQTutorial::SetHintsVisible(bool visible)
{
    for (layer::Layer* layer : {mPictureRoot, mTextRoot, static_cast<layer::Layer*>(mSkipButton)})
    {
        if (layer)
            layer->mVisible = visible;
    }
}

void NQTutorial::Show()
{
    // Read from what holds now, not from before the window: a question
    // answered or a step shown or ended meanwhile counts.
    SetVisible(mShownStep && !mSkipQuestion);
    SetHintsVisible(true);
}

void NQTutorial::Hide()
{
    SetVisible(false);
    SetHintsVisible(false);
}

void NQTutorial::ShowStep(NQTutorialStep* step)
{
    ClearHints();
    if (!mPictureRoot || !mTextRoot)
        return; // released with the level at the teardown
    NQMap* map = Game::GetMap();
    if (map)
    {
        map->mZoom = 1.0f;
        map->mViewOffsetX = 0.0f;
        map->mViewOffsetY = 0.0f;
    }
    if (GameWindow* board = Game::GetBoard(); board && board->GetRootLayer())
    {
        layer::Layer* root = board->GetRootLayer();
        root->AddChild(mPictureRoot);
        root->AddChild(mTextRoot);
        if (mSkipButton)
            root->AddChild(mSkipButton);
    }
    std::vector<std::wstring> names;
    if (mHintPictures && step)
        mHintPictures->ListLayers(step->mShowFolder, true, names, false);
    SetHintsVisible(true);
    SetVisible(true);
    mShownStep = step;

    for (const std::wstring& name : names)
    {
        const base::ImageInfo* info = mHintPictures->FindLayer(name);
        if (!info)
            continue;
        // A place the step writes in may be a marker; any other layer is a
        // picture it draws (a bubble, a pointer).
        const ListedLayerUse use =
            step->mTexts.count(info->name) ? ListedLayerUse::Place : ListedLayerUse::Drawn;
        if (render::Image* picture = LoadListedLayerPicture(info->name, mHintPictures, use))
        {
            auto* image = new layer::ImageLayer(picture, true);
            image->SetPosition(info->x, info->y, 0.0f);
            mHintImages.push_back(image);
            mPictureRoot->AddChild(image);
            continue;
        }
        // A layer without a picture is a place for a text; none known shows empty.
        const auto found = step->mTexts.find(info->name);
        const std::wstring text = found != step->mTexts.end() ? found->second : std::wstring();
        auto* label = new layer::TextLayer(LayerFont(GameWindow::kFontMain32_1), text, info->w, 0.0f,
                                           kHintLayoutOption, true);
        label->SetAlignment(textlayout::kAlignCentre, textlayout::kAlignCentre);
        label->SetPosition(info->x + 0.5f * info->w, info->y + 0.5f * info->h, 0.0f);
        mHintTexts.push_back(label);
        mTextRoot->AddChild(label);
    }
}

void NQTutorial::ClearHints()
{
    for (layer::TextLayer* label : mHintTexts)
    {
        Detach(label);
        delete label;
    }
    mHintTexts.clear();
    for (layer::ImageLayer* image : mHintImages)
    {
        Detach(image);
        delete image;
    }
    mHintImages.clear();
    Detach(mPictureRoot);
    Detach(mTextRoot);
    Detach(mSkipButton);
    SetVisible(false);
    mShownStep = nullptr;
}

void NQTutorial::Disable()
{
    mEnabled = 0;
    ClearHints();
    ResetLevelEffects();
    ReleasePause();
    mQuestionPaused = 0;
    if (NQProgress* progress = Game::GetProgress())
    {
        progress->SetTutorialParam(kDropChanceOverride, 0);
        progress->SetTutorialEnabled(false);
    }
}

void NQTutorial::ResetUnfinishedSteps()
{
    // A new play: the lessons set aside in the last one may come.
    mSetAside.clear();
    if (NQProgress* progress = Game::GetProgress())
    {
        for (const NQTutorialLesson& lesson : TutorialLessons())
        {
            if (IsDone(progress, lesson.Last()))
                continue; // learnt: it never shows again
            for (size_t i = 0; i < lesson.steps.size(); ++i)
            {
                if (i >= lesson.replayFrom || !IsDone(progress, lesson.steps[i]))
                    SetIdle(progress, lesson.steps[i]);
            }
        }
    }
    // The level starts over at its own speed.
    mSpeedBeforePause = kNoHeldPause;
    mQuestionPaused = 0;
    ResetLevelEffects();
    // A lesson that asked for every kill's gem still waits for one: a
    // restart gives it its gem as the level start does.
    NQMap* map = Game::GetMap();
    if (map && map->mProgress)
        map->mDropChanceOverride = float(map->mProgress->GetTutorialParam(kDropChanceOverride));
}

void NQTutorial::ReloadState()
{
    NQProgress* progress = Game::GetProgress();
    if (!progress)
        return; // no player to read
    mEnabled = progress->IsTutorialEnabled() ? 1 : 0;
    mSetAside.clear();
    for (NQTutorialStep* step : mSteps)
        step->mState = progress->GetTutorialStepState(step->mId);
}

void NQTutorial::SetEnabled(bool enabled)
{
    mEnabled = enabled ? 1 : 0;
}

NQTutorialStep* NQTutorial::FindStep(int id) const
{
    for (NQTutorialStep* step : mSteps)
    {
        if (step->mId == id)
            return step;
    }
    return nullptr;
}

bool NQTutorial::IsSetAside(int id) const
{
    return std::find(mSetAside.begin(), mSetAside.end(), id) != mSetAside.end();
}

bool NQTutorial::MayStart(const NQTutorialStep& step)
{
    if (IsSetAside(step.mId))
        return false; // its lesson waits for the next play
    NQProgress* progress = Game::GetProgress();
    if (const NQTutorialLesson* lesson = FindTutorialLesson(step.mId))
    {
        // A script without the step before has nothing to wait for.
        const int before = lesson->Before(step.mId);
        if (progress && FindStep(before) && progress->GetTutorialStepState(before) == NQTutorialStep::kIdle)
            return false;
    }
    NQMap* map = Game::GetMap();
    if (!map)
        return true;
    switch (CheckRequestBeforeStart(step, *map))
    {
    case TutorialRequest::kHolds:
        return true;
    case TutorialRequest::kSetAside:
        SetLessonAside(step);
        return false;
    case TutorialRequest::kEnd:
    case TutorialRequest::kStepBack:
        break;
    }
    EndLesson(step);
    return false;
}

void NQTutorial::EndLesson(const NQTutorialStep& step)
{
    const NQTutorialLesson* lesson = FindTutorialLesson(step.mId);
    for (NQTutorialStep* each : mSteps)
    {
        if (each->mId != step.mId && !(lesson && lesson->Contains(each->mId)))
            continue;
        each->SetState(NQTutorialStep::kDone);
        if (mShownStep == each)
            ClearHints();
    }
    LiftLessonEffects();
}

void NQTutorial::SetLessonAside(const NQTutorialStep& step)
{
    NQProgress* progress = Game::GetProgress();
    const NQTutorialLesson* lesson = FindTutorialLesson(step.mId);
    for (NQTutorialStep* each : mSteps)
    {
        if (each->mId != step.mId && !(lesson && lesson->Contains(each->mId)))
            continue;
        // Stored as done it would never be shown to this player again.
        if ((progress ? progress->GetTutorialStepState(each->mId) : each->mState) != NQTutorialStep::kDone)
            each->SetState(NQTutorialStep::kIdle);
        if (!IsSetAside(each->mId))
            mSetAside.push_back(each->mId);
        if (mShownStep == each)
            ClearHints();
    }
    LiftLessonEffects();
}

void NQTutorial::StepBack(NQTutorialStep& step)
{
    const NQTutorialLesson* lesson = FindTutorialLesson(step.mId);
    NQTutorialStep* before = lesson ? FindStep(lesson->Before(step.mId)) : nullptr;
    if (!before)
    {
        EndLesson(step);
        return;
    }
    // What the step before set still holds: only its hints come back.
    step.SetState(NQTutorialStep::kIdle);
    before->SetState(NQTutorialStep::kActive);
    ShowStep(before);
}

void NQTutorial::CheckShownStep()
{
    NQMap* map = Game::GetMap();
    if (!map || !mShownStep || mShownStep->mState != NQTutorialStep::kActive)
        return;
    switch (CheckRequestWhileShown(*mShownStep, *map))
    {
    case TutorialRequest::kStepBack:
        StepBack(*mShownStep);
        break;
    case TutorialRequest::kEnd:
        EndLesson(*mShownStep);
        break;
    case TutorialRequest::kSetAside:
        SetLessonAside(*mShownStep);
        break;
    case TutorialRequest::kHolds:
        break;
    }
}

void NQTutorial::LiftLessonEffects()
{
    NQMap* map = Game::GetMap();
    if (!map)
        return; // nothing running to lift
    map->mTutorialSpotFilter = -1;
    if (HUD* hud = HUD::Of(map))
    {
        hud->mBlockShop = 0;
        hud->mBlockUI = 0;
    }
    ReleasePause();
}

void NQTutorial::HoldPause()
{
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    if (mSpeedBeforePause < 0.0f)
        mSpeedBeforePause = map->mSpeed;
    map->mSpeed = kStopped;
    map->UpdateSpeedButtons();
}

void NQTutorial::ReleasePause()
{
    if (mSpeedBeforePause < 0.0f)
        return; // the tutorial holds no pause
    const float before = mSpeedBeforePause;
    mSpeedBeforePause = kNoHeldPause;
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    // The player set a speed meanwhile: theirs stays. A window over the
    // battle (the pause menu, the result) holds it still: its stop stays too.
    if (map->mSpeed == kStopped && map->mScreenState == screen::kPlaying)
        map->mSpeed = before;
    map->UpdateSpeedButtons();
}

void NQTutorial::AskToSkip()
{
    SetVisible(false);
    mSkipQuestion = 1;
    if (mSpeedBeforePause < 0.0f)
    {
        mQuestionPaused = 1;
        HoldPause();
    }
    if (HUD* hud = HUD::Of(Game::GetMap()))
        hud->ConfirmTutorialCancel(*this);
}

void NQTutorial::AnswerSkip(bool skip)
{
    mSkipQuestion = 0;
    if (skip)
    {
        Disable();
        return;
    }
    SetVisible(mShownStep != nullptr);
    if (mQuestionPaused)
        ReleasePause();
    mQuestionPaused = 0;
}

bool NQTutorial::TakeGift(int stepId, const std::wstring& kind)
{
    NQMap* map = Game::GetMap();
    NQProgress* progress = map ? map->mProgress : nullptr;
    if (!progress)
        return true; // no profile to remember it in
    const std::wstring name = kGiftPrefix + kind + L"_" + std::to_wstring(stepId);
    if (progress->GetTutorialParam(name) != 0)
        return false;
    progress->SetTutorialParam(name, 1);
    return true;
}

void NQTutorial::RunCommands(const std::vector<NQTutorialCommand*>* commands, int stepId)
{
    if (!commands)
        return;
    for (const NQTutorialCommand* command : *commands)
        RunCommand(*command, stepId);
}

void NQTutorial::RunCommand(const NQTutorialCommand& command, int stepId)
{
    NQMap* map = Game::GetMap();
    if (!map)
        return; // nothing running to act on
    const std::wstring& name = command.param;
    const int value = command.value;
    HUD* hud = HUD::Of(map);
    if (name == L"pause")
    {
        if (value == kPauseOn)
            HoldPause();
        else if (value == kPauseOff && mSpeedBeforePause >= 0.0f)
            ReleasePause();
        else if (value == kPauseOff)
            map->mSpeed = kNormalSpeed;
        map->UpdateSpeedButtons();
    }
    else if (name == L"dropChanceOverride")
    {
        if (map->mProgress)
            map->mProgress->SetTutorialParam(name, value);
        map->mDropChanceOverride = float(value);
    }
    else if (name == L"blockShop")
    {
        if (hud)
            hud->mBlockShop = value;
    }
    else if (name == L"blockUI")
    {
        if (hud)
            hud->mBlockUI = value;
        // Only the wave marker takes a tap now: an open ring would still build.
        if (value == inputblock::kAllButWaves && map->mContextMenu)
            map->mContextMenu->Close();
    }
    else if (name == L"addGems")
    {
        if (map->mEconomy && TakeGift(stepId, L"gems"))
            map->mEconomy->AddGems(value);
    }
    else if (name == L"addMoney")
    {
        if (map->mEconomy && TakeGift(stepId, L"gold"))
            map->mEconomy->AddGold(value);
    }
    else if (name == L"spot")
    {
        map->mTutorialSpotFilter = value;
    }
    else if (name == L"resetSpell")
    {
        if (hud)
            hud->ResetSpellCooldowns();
    }
    else if (name == L"completeStep")
    {
        if (map->mProgress)
            map->mProgress->SetTutorialStepState(value, NQTutorialStep::kDone);
    }
}

void NQTutorial::ReleaseGraphics()
{
    ClearHints();
    delete mSkipButton;
    mSkipButton = nullptr;
    delete mTextRoot;
    mTextRoot = nullptr;
    delete mPictureRoot;
    mPictureRoot = nullptr;
    for (NQTutorialStep* step : mSteps)
        step->mHintPictures = nullptr;
    delete mHintPictures;
    mHintPictures = nullptr;
}
