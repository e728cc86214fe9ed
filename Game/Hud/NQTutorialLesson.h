#pragma once

#include <cstddef>
#include <vector>

// A lesson of the tutorial: steps shown one after the other. A step starts
// only once the step before it in its lesson has started; a level left in
// the middle of a lesson plays it again from its start.
struct NQTutorialLesson
{
    // Step ids in the order they are shown.
    std::vector<int> steps;
    // The steps before this one stay done on a replay: what they taught is
    // kept in the profile (a bought spot stays bought).
    size_t replayFrom = 0;

    bool Contains(int id) const;
    int Last() const { return steps.back(); }
    // The step shown before `id`, or -1 for the lesson's first.
    int Before(int id) const;
};

// The lessons of the shipped script; profiles hold their steps' states by these ids.
const std::vector<NQTutorialLesson>& TutorialLessons();
// The lesson of the step, or null for a step of no lesson.
const NQTutorialLesson* FindTutorialLesson(int id);
