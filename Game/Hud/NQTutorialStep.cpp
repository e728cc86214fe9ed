/*
 * Loads one tutorial step from its XML element and moves it from idle to active to done as named
 * events arrive. Load reads the step's numbers through StepIntOf, which keeps the first refused
 * number in mDamage, and then fails before the player's record is read. The step owns its command
 * lists in heap vectors, which the destructor frees. OnEvent re-reads the state from the progress
 * record before every decision, and SetState writes both the cache and the record. Activation and
 * completion pass their command list and the step id to the owning tutorial.
 */
#include "Game/Hud/NQTutorialStep.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Game.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialCommand.h"
#include "Game/Level/NQMap.h"

#include <tinyxml2.h>

#include <cstdint>

namespace
{
// Absent or blank reads 0. A lenient read would take "nan" as 0, "12abc"
// as 12 and wrap 2147483648 round: such a number is refused, the first
// refusal kept in `damage`.
int StepIntOf(const tinyxml2::XMLElement* element, const char* name, std::wstring& damage)
{
    // An absent attribute returns 0 without touching damage, so an optional number adds no
    // refusal.
    const char* text = element->Attribute(name);
    if (!text)
        return 0;
    // The text is checked before it is parsed, so a refused text never reaches ParseWholeNumber.
    // Later refusals of the same step are dropped.
    const std::wstring refused = playvalues::CheckWholeNumber(name, text, playvalues::kLessonNumber);
    if (!refused.empty())
    {
        if (damage.empty())
            damage = refused;
        return 0;
    }
    int64_t value = 0;
    ParseWholeNumber(text, value); // blank leaves 0
    return int(value);
}

// A missing text reads empty; the empty text never matches an event.
std::wstring TextOf(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? base::Utf8ToWide(text) : std::wstring();
}

void DeleteCommands(std::vector<NQTutorialCommand*>*& commands)
{
    if (!commands)
        return;
    // Each command is deleted before the vector that holds it. The pointer is reset, so a second
    // call does nothing.
    base::DeleteAll(*commands);
    delete commands;
    commands = nullptr;
}
} // namespace

NQTutorialStep::NQTutorialStep(NQTutorial* tutorial, file::ImageContainer* hintPictures)
    : mTutorial(tutorial), mHintPictures(hintPictures)
{
}

NQTutorialStep::~NQTutorialStep()
{
    // A list is null when the XML had no "cmds" or "onComplete" element, and DeleteCommands skips
    // it then.
    DeleteCommands(mOnActivate);
    DeleteCommands(mOnComplete);
}

bool NQTutorialStep::Load(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLElement* condition = element->FirstChildElement("condition");
    const tinyxml2::XMLElement* show = element->FirstChildElement("show");
    // Both elements are required, and no number is read without them, so mDamage stays empty on
    // this failure.
    if (!condition || !show)
        return false;

    mId = StepIntOf(element, "id", mDamage);
    mShop = StepIntOf(condition, "shop", mDamage);
    mLevel = StepIntOf(condition, "level", mDamage);
    mEpisode = StepIntOf(condition, "episode", mDamage);
    mActivate = TextOf(element, "activate");
    mComplete = TextOf(element, "complete");
    mShowFolder = TextOf(show, "folder");
    // "cmds" fills the activation list. A list element with no usable "cmd" still gives an empty
    // vector, not null.
    if (const tinyxml2::XMLElement* list = element->FirstChildElement("cmds"))
    {
        mOnActivate = new std::vector<NQTutorialCommand*>;
        ReadCommands(list, *mOnActivate, mDamage);
    }
    if (const tinyxml2::XMLElement* list = element->FirstChildElement("onComplete"))
    {
        mOnComplete = new std::vector<NQTutorialCommand*>;
        ReadCommands(list, *mOnComplete, mDamage);
    }
    // Before the record is asked: it would keep a step of a refused script.
    if (!mDamage.empty())
        return false;
    // Only a step that passed every check reads its stored state. Without a progress record it
    // stays kIdle.
    if (NQProgress* progress = Game::GetProgress())
        mState = progress->GetTutorialStepState(mId);
    for (const tinyxml2::XMLElement* text = show->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text"))
    {
        const char* place = text->Attribute("place");
        const char* key = text->Attribute("string");
        if (!place || !key)
            continue; // names no place or no text
        // A repeated place overwrites the earlier one, so the last "text" naming a place wins.
        mTexts[base::Utf8ToWide(place)] = LocalStrings::Instance()->Get(base::Utf8ToWide(key));
    }
    return true;
}

void NQTutorialStep::ReadCommands(const tinyxml2::XMLElement* list, std::vector<NQTutorialCommand*>& commands,
                                  std::wstring& damage)
{
    for (const tinyxml2::XMLElement* element = list->FirstChildElement("cmd"); element;
         element = element->NextSiblingElement("cmd"))
    {
        const char* param = element->Attribute("param");
        if (!param)
            continue; // a command without a name does nothing
        auto* command = new NQTutorialCommand;
        command->param = base::Utf8ToWide(param);
        // A refused value reads 0, but the command is still appended. The refusal reaches Load
        // through damage.
        command->value = StepIntOf(element, "value", damage);
        commands.push_back(command);
    }
}

bool NQTutorialStep::ConditionHolds() const
{
    // Any other shop value, the default 0 included, does not restrict the step by map. For
    // example, shop -1, episode 2, level 5 holds only while the map reports episode 2 and level 5,
    // and it never holds with no map.
    if (mShop != kLevelOnly)
        return true;
    const NQMap* map = Game::GetMap();
    return map && map->mEpisode == mEpisode && map->mLevel == mLevel;
}

bool NQTutorialStep::OnEvent(const std::wstring& event)
{
    // Re-read on every event so that a state changed through the record since the last event is
    // seen.
    if (NQProgress* progress = Game::GetProgress())
        mState = progress->GetTutorialStepState(mId);
    const bool holds = ConditionHolds();
    if (mState == kDone)
        return false;
    // An empty activation name never matches, so such a step is never activated by an event.
    if (mState == kIdle && !mActivate.empty() && event == mActivate && holds)
    {
        // Out of its lesson's order, or asking what the level no longer allows.
        if (mTutorial && !mTutorial->MayStart(*this))
            return false;
        // The state and commands are applied before the tutorial shows the step.
        Activate();
        if (mTutorial)
            mTutorial->ShowStep(this);
        return true;
    }
    // Completion starts only from kActive: an idle step that receives its completion event stays
    // idle.
    if (mState == kActive && !mComplete.empty() && event == mComplete && holds)
    {
        Complete();
        // The hints of a later step stay.
        if (mTutorial && mTutorial->mShownStep == this)
            mTutorial->ClearHints();
        return true;
    }
    return false;
}

void NQTutorialStep::SetState(int state)
{
    // The cache changes even without a progress record, so the step still advances in this
    // session.
    mState = state;
    if (NQProgress* progress = Game::GetProgress())
        progress->SetTutorialStepState(mId, state);
}

void NQTutorialStep::Activate()
{
    // The state is stored before the commands run, so anything that reads the record during them
    // sees the step as active.
    SetState(kActive);
    if (mTutorial)
        mTutorial->RunCommands(mOnActivate, mId);
}

void NQTutorialStep::Complete()
{
    SetState(kDone);
    if (mTutorial)
        mTutorial->RunCommands(mOnComplete, mId);
}
