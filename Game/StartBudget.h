#pragma once

// What a start may spend on its pictures and the other files it reads whole
// (layouts, sheets, animations), summed over all of them as each file's cap
// bounds one: bytes read, pixels decoded and seconds. The game's start and a
// level's each have one. Every picture valid at its cap would otherwise hold
// the first logo, or the level select, for minutes; a start past its budget
// names the file that cost the most, so the player learns what is wrong with
// the data within seconds.
#include <cstdint>
#include <functional>
#include <string>

class StartBudget
{
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    // Two pictures at the pixel cap: what the shipped start decodes (18
    // million pixels) and as much again, with their textures (twice their
    // pixels' bytes, a copy and the device's) inside the game's memory.
    static constexpr uint64_t kMaxPixels = uint64_t(36) << 20;
    // One picture at the file cap and half as much again: the shipped start
    // reads 3.5 MB of pictures and 4.5 MB of other files. A file padded to
    // its cap costs its reading and its reader's passes over it, whatever
    // its pixels or records.
    static constexpr uint64_t kMaxBytes = uint64_t(48) << 20;
    // A backstop only: the pixels bound the work, and the time of the same
    // work grows many times on a loaded machine (the shipped start's pictures
    // take 1 to 2 s alone, up to 13 s beside busy builds).
    static constexpr double kMaxSeconds = 60.0;

    struct Limits
    {
        uint64_t pixels;
        uint64_t bytes;
        double seconds;
    };
    static constexpr Limits kGameStart = {kMaxPixels, kMaxBytes, kMaxSeconds};
    // A level reads its own file and scenery: one picture at the pixel cap
    // and half as much again (the shipped scenery is about a million pixels),
    // held with the start's pictures inside the game's memory; one file at
    // the file cap and half as much again.
    static constexpr uint64_t kLevelPixels = uint64_t(24) << 20;
    static constexpr Limits kLevelStart = {kLevelPixels, kMaxBytes, kMaxSeconds};

    explicit StartBudget(Clock clock, Limits limits = kGameStart);
    // The wall clock's steady seconds: a start's time is the player's, not
    // the frames' (those may be a script's).
    static double WallSeconds();

    // Counts a picture read and decoded; false once the start has spent its budget.
    bool Charge(const std::wstring& file, uint64_t pixels, uint64_t bytes);
    // Counts another data file read whole (a layout, a sheet, an animation):
    // its bytes, as a picture's are.
    bool ChargeRead(const std::wstring& file, uint64_t bytes);
    bool IsSpent() const { return mSpent; }
    // The picture that cost the largest share of the budget, its pixels' and
    // its bytes' together; empty before any.
    const std::wstring& GetCostliest() const { return mCostliest; }
    // What was spent, for the log: pictures, pixels, bytes, seconds and the costliest.
    std::wstring Describe() const;

private:
    bool Spend(const std::wstring& file, uint64_t pixels, uint64_t bytes);

    Clock mClock;
    Limits mLimits;
    double mStart = 0.0;
    double mSeconds = 0.0;
    uint64_t mPixels = 0;
    uint64_t mBytes = 0;
    uint32_t mPictures = 0;
    uint32_t mFiles = 0;
    std::wstring mCostliest;
    double mCostliestShare = 0.0;
    uint64_t mCostliestPixels = 0;
    uint64_t mCostliestBytes = 0;
    bool mSpent = false;
};
