#pragma once

#include <map>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}
namespace tinyxml2
{
class XMLElement;
}

class NQTutorial;
struct NQTutorialCommand;

// One step of the tutorial: idle until its activation event, then active
// with its hints shown until its completion event, then done. The progress
// record keeps the state; the step only caches it.
class NQTutorialStep
{
public:
    static constexpr int kIdle = 0;
    static constexpr int kActive = 1;
    static constexpr int kDone = 2;
    // The condition switch that restricts a step to its episode and level.
    static constexpr int kLevelOnly = -1;

    NQTutorialStep(NQTutorial* tutorial, file::ImageContainer* hintPictures);
    ~NQTutorialStep();
    NQTutorialStep(const NQTutorialStep&) = delete;
    NQTutorialStep& operator=(const NQTutorialStep&) = delete;

    // False when the step lacks its "condition" or "show" element, or when
    // one of its numbers is refused (mDamage says which); nothing of the
    // player's record is touched then.
    bool Load(const tinyxml2::XMLElement* element);
    // The "cmd" children of a command list, appended in order; the first
    // refused value is kept in `damage`.
    static void ReadCommands(const tinyxml2::XMLElement* list, std::vector<NQTutorialCommand*>& commands,
                             std::wstring& damage);
    // True when the event activated or completed the step.
    bool OnEvent(const std::wstring& event);
    // Both store the new state and run the step's commands through its tutorial.
    void Activate();
    void Complete();
    // Stored without running anything.
    void SetState(int state);

    NQTutorial* mTutorial;
    file::ImageContainer* mHintPictures;
    int mId = 0;
    int mState = kIdle;
    std::wstring mActivate;
    std::wstring mComplete;
    int mLevel = 0;
    int mEpisode = 0;
    int mShop = 0;
    std::vector<NQTutorialCommand*>* mOnActivate = nullptr;
    std::vector<NQTutorialCommand*>* mOnComplete = nullptr;
    std::wstring mShowFolder;
    std::map<std::wstring, std::wstring> mTexts;
    // Why the first refused number of the step is refused: not a whole
    // number, or outside playvalues::kLessonNumber. Empty when all are sane.
    std::wstring mDamage;

private:
    bool ConditionHolds() const;
};
