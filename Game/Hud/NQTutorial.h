#pragma once

#include "Core/Base/Singletone.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Hud/PressSettle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}
namespace layer
{
class ImageLayer;
class Layer;
class TextLayer;
}

class NQTutorialStep;
struct NQTutorialCommand;
class TutorialButton;

// The tutorial: steps from "nq/tutorial.xml" that react to the game's events
// and show hints over the level. Its constructor reads the running level, its
// progress record and its HUD: the game hands the level a factory that makes
// it on the level's first use, after the level made all three. The gameplay
// calls it only through its face, LevelTutorial.
class NQTutorial : public base::Singletone<NQTutorial>, public LevelTutorial
{
public:
    static constexpr const wchar_t* kHintLayout = L"nq/data/tutorial";
    static constexpr const wchar_t* kSkipLayout = L"nq/data/tutorial/skip";
    // The skip button's two pictures, drawn lower then upper.
    static constexpr const wchar_t* kSkipLower = L"button/b4_over";
    static constexpr const wchar_t* kSkipUpper = L"button/b4_normal";
    static constexpr const wchar_t* kSkipNeededLayers[] = {kSkipLower, kSkipUpper};
    static constexpr const wchar_t* kScriptFile = L"nq/tutorial.xml";

    NQTutorial();
    ~NQTutorial() override;

    // Created on first use; the game's tutorial factory.
    static NQTutorial* Instance();
    // The tutorial when it exists; never creates it.
    static NQTutorial* Find() { return sInstance; }

    // Its hint text layers hold fonts of the resource manager.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    void OnEvent(const std::wstring& name) override;
    void OnMouseMove(int x, int y) override;
    bool OnMouseDown(int x, int y) override;
    bool OnMouseUp(int x, int y) override;
    bool SkipButtonAt(int x, int y) const override;
    bool SkipButtonTakesPress() const override;
    void Update(float dt) override;
    void Show() override;
    void Hide() override;
    void ClearHints() override;
    // Off for good for this player (saved), hints gone, the level's tutorial effects undone.
    virtual void Disable();
    // Started steps back to idle; the level's tutorial effects undone.
    void ResetUnfinishedSteps() override;
    // Re-reads the enabled flag and the step states from the progress record.
    void ReloadState() override;
    void SetEnabled(bool enabled) override;
    // The hints, the skip button with its pictures and the hint pictures'
    // container, while the renderer and the resource manager still exist.
    void ReleaseGraphics() override;

    void ShowStep(NQTutorialStep* step);
    // False while the step before it in its lesson has not started; a step
    // asking what the player has done already ends its lesson as learnt, one
    // asking what this play no longer allows sets its lesson aside.
    bool MayStart(const NQTutorialStep& step);
    // Applies every command of the list in order, for the step `stepId`.
    void RunCommands(const std::vector<NQTutorialCommand*>* commands, int stepId);
    // The skip button's question: the battle stands still until it is answered.
    void AskToSkip();
    void AnswerSkip(bool skip);

    std::vector<NQTutorialStep*> mSteps;
    // Steps of lessons that cannot be done in this play: not done, they
    // wait for the next play of a level.
    std::vector<int> mSetAside;
    // The step whose hints show, or null.
    NQTutorialStep* mShownStep = nullptr;
    // The speed the tutorial's pause took the battle from; negative while it holds none.
    float mSpeedBeforePause = -1.0f;
    // The skip question stopped the battle, not a lesson.
    uint8_t mQuestionPaused = 0;
    uint8_t mEnabled = 0;
    uint8_t mVisible = 0;
    uint8_t mSkipQuestion = 0;
    file::ImageContainer* mHintPictures = nullptr;
    std::vector<layer::ImageLayer*> mHintImages;
    std::vector<layer::TextLayer*> mHintTexts;
    layer::Layer* mPictureRoot = nullptr;
    layer::Layer* mTextRoot = nullptr;
    TutorialButton* mSkipButton = nullptr;
    // When the skip button last came onto the screen, for the press settle.
    presssettle::Arrival mSkipArrival;

protected:
    // Stand-ins made by tests: nothing is read or created.
    struct StandIn
    {
    };
    explicit NQTutorial(StandIn);

private:
    // The hints and the skip button take input, or no longer.
    void SetVisible(bool visible);
    void LoadSteps();
    void CreateSkipButton();
    // The two roots and the skip button shown or hidden.
    void SetHintsVisible(bool visible);
    NQTutorialStep* FindStep(int id) const;
    void RunCommand(const NQTutorialCommand& command, int stepId);
    // Every step of the step's lesson done, its hints gone, what it set lifted.
    void EndLesson(const NQTutorialStep& step);
    // The step's lesson waits for the next play: its steps not done go back
    // to idle, its hints go, what it set is lifted.
    void SetLessonAside(const NQTutorialStep& step);
    bool IsSetAside(int id) const;
    // The step back to idle and the one before it shown again.
    void StepBack(NQTutorialStep& step);
    // Checks the shown step against the level.
    void CheckShownStep();
    // Blocks, spot filter and pause lifted: the player's controls work again.
    void LiftLessonEffects();
    void HoldPause();
    void ReleasePause();
    // A gift of gold or gems goes to a profile once; true when this one was given now.
    bool TakeGift(int stepId, const std::wstring& kind);
};
