#include "Game/Hud/NQTutorialLesson.h"

#include <algorithm>

bool NQTutorialLesson::Contains(int id) const
{
    return std::find(steps.begin(), steps.end(), id) != steps.end();
}

int NQTutorialLesson::Before(int id) const
{
    const auto at = std::find(steps.begin(), steps.end(), id);
    return at == steps.begin() || at == steps.end() ? -1 : *(at - 1);
}

const std::vector<NQTutorialLesson>& TutorialLessons()
{
    static const std::vector<NQTutorialLesson> lessons = {
        {{0, 1, 2}},   // build the first hut, then press Play
        {{3}},         // collect the gem
        {{4, 8}},      // tap the hut, then choose its upgrade
        {{5, 51}, 1},  // buy the overgrown spot, then build on it
        {{7}},         // call the next wave early
        {{6}},         // cast the spell
    };
    return lessons;
}

const NQTutorialLesson* FindTutorialLesson(int id)
{
    for (const NQTutorialLesson& lesson : TutorialLessons())
    {
        if (lesson.Contains(id))
            return &lesson;
    }
    return nullptr;
}
