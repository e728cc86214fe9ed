/*
 * Builds one level's plate on the level select as a small layer tree: a root placed at the plate's
 * grid cell, the state picture centred under it, and on that the level number, an optional
 * particle effect, a row of stars and a "new" badge. The constructor settles open, stars and
 * complete from the Progress the caller read for all plates and from the map's progress, then
 * sizes and places every layer from the state picture's layout size. Update eases the root's scale
 * toward the hover target and runs the emitter, and Contains answers hit tests on the stored
 * rectangle. The destructor detaches and deletes children before their parents, then frees the
 * state picture and the emitter.
 */
#include "Game/Hud/HUDLevelPlate.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/ParticlesLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/EmitterStates.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
constexpr float kNumberWrap = 170.0f;
constexpr float kBadgeTextWrap = 80.0f;
// The number sits a little above and left of the plate's middle.
constexpr float kNumberInset = 3.0f;
constexpr float kStarSpacing = 32.0f;
// The stars' background overlaps the plate's bottom edge by this much.
constexpr float kStarsDrop = 16.0f;
constexpr float kBadgeX = 50.0f;
constexpr float kBadgeY = -20.0f;
constexpr float kBehind = -1.0f;
constexpr const char* kNextLevelEffect = "active_lvl";
constexpr const wchar_t* kStarsBackground = L"stars_plate/plate";
constexpr const wchar_t* kStar = L"stars_plate/star";
constexpr const wchar_t* kNewBadge = L"plate/new";

// Missing plate pictures are reported once per run, not once per plate.
void LogMissingOnce(const std::wstring& name)
{
    // A function-local static kept for the whole run; insert's second is false for a name already
    // seen, so a repeated name logs nothing.
    static std::set<std::wstring> logged;
    if (logged.insert(name).second)
        HV_LOG(L"level select layout lacks %s\n") % name;
}

const base::ImageInfo* FindOrLog(file::ImageContainer* layout, const std::wstring& name)
{
    const base::ImageInfo* info = FindContainerImage(layout, name);
    if (!info)
        LogMissingOnce(name);
    return info;
}

// Complete with 3 stars gives "plate/super" and with 1 or 2 "plate/complete"; without stars an
// open level is "plate/incomplete" and a closed one "plate/locked".
const wchar_t* StatePictureName(bool complete, int stars, bool open)
{
    if (complete)
        return stars == HUDLevelPlate::kMaxStars ? L"plate/super" : L"plate/complete";
    return open ? L"plate/incomplete" : L"plate/locked";
}

// A full tint amount with opaque alpha makes the text take exactly the given colour.
void SetTint(layer::Layer* target, float r, float g, float b)
{
    target->mColor = math::Point4{r, g, b, 1.0f};
    target->mTint = true;
    target->mTintAmount = 1.0f;
}

// Detaching first keeps the parent from holding the freed layer, and nulling leaves the member
// pointing at nothing.
template <class L>
void DeletePlateLayer(L*& child)
{
    DetachLayerFromParent(child);
    delete child;
    child = nullptr;
}
} // namespace

HUDLevelPlate::HUDLevelPlate(int episode, int level, const Progress& read, file::ImageContainer* layout)
    : mEpisode(episode), mLevel(level)
{
    NQMap* map = Game::GetMap();
    // Without a map there is no progress, so the plate stays closed with 0 stars and draws as
    // locked.
    NQProgress* progress = map ? map->mProgress : nullptr;
    const int mode = map ? map->mMode : 0;
    if (progress)
    {
        // Levels count from 0: with nextLevel 4, levels 0 to 4 are open.
        mOpen = level <= read.nextLevel;
        // The profile file can be edited by hand: a star count beyond the three slots is capped.
        mStars = std::clamp(read.stars, 0, kMaxStars);
    }
    // A plate counts as complete from one star on.
    mComplete = mStars > 0;

    mStateName = StatePictureName(mComplete, mStars, mOpen);
    const base::ImageInfo* state = FindOrLog(layout, mStateName);
    // A missing state picture leaves a plate of size 0 that draws its number only.
    mStatePicture = LoadContainerImage(layout, mStateName);
    const int w = state ? state->w : 0;
    const int h = state ? state->h : 0;

    mRoot = new layer::Layer;
    // The false flag leaves the picture with the plate, which is why the destructor deletes
    // mStatePicture itself.
    mPlate = new layer::ImageLayer(mStatePicture, false);

    // Looked up even for plates without stars, so a missing background is logged on the first
    // plate built.
    const base::ImageInfo* background = FindOrLog(layout, kStarsBackground);
    if (mComplete)
    {
        mStarsBackground = LoadContainerImage(layout, kStarsBackground);
        // The stars layer owns its background; without one the stars still show.
        mStarsLayer = new layer::ImageLayer(mStarsBackground, true);
        const base::ImageInfo* star = FindOrLog(layout, kStar);
        for (int i = 0; i < mStars; ++i)
        {
            // Each star loads its own image and is handed to its layer with the owning flag; a
            // missing star picture leaves an empty layer.
            mStarLayers[i] = new layer::ImageLayer(star ? LoadContainerImage(layout, kStar) : nullptr, true);
            // Stars sit at x = 0, 32 and 64 inside the stars layer.
            mStarLayers[i]->SetPosition(kStarSpacing * float(i), 0.0f, kBehind);
            mStarsLayer->AddChild(mStarLayers[i]);
        }
    }

    mNumber = MakeCentredText(GameWindow::kFontLarge, std::to_wstring(level + 1), kNumberWrap);
    SetTint(mNumber, 1.0f, 1.0f, 1.0f);
    // Plate-local coordinates: for a 100 by 80 picture the number sits at (47, 37).
    mNumber->SetPosition(float(w) * 0.5f - kNumberInset, float(h) * 0.5f - kNumberInset, 0.0f);

    // Seven plates per row, 125 apart: level 9 is column 2 and row 1, so its corner is (330, 345).
    mRect[0] = (level % kColumns) * kSpacing + kFirstX;
    mRect[1] = (level / kColumns) * kSpacing + kFirstY;
    mRect[2] = w;
    mRect[3] = h;
    // Shifting the plate by half its size puts the root's origin at the plate's centre, so scaling
    // the root grows the plate about its middle.
    mPlate->SetPosition(-float(w) / 2.0f, -float(h) / 2.0f, 0.0f);

    // Only the first level without stars gets the effect; when every level is starred the next
    // level is the last one, which is complete, so no plate gets it.
    if (progress && read.nextLevel == level && !mComplete)
    {
        mEmitter = render::ParticleSystem::Instance()->CreateEmitter(kNextLevelEffect);
        if (mEmitter)
        {
            mEmitter->SetState(emitterstate::kPlaying);
            mParticles = new layer::ParticlesLayer;
            mParticles->SetEmitter(mEmitter, false);
            mParticles->SetPosition(float(w) / 2.0f, float(h) / 2.0f, 0.0f);
        }
        SetTint(mNumber, 0.0f, 1.0f, 0.0f);
    }

    if (mStarsLayer)
    {
        const int bw = background ? background->w : 0;
        const int bh = background ? background->h : 0;
        // Centred across and pushed down: w 100, bw 96, h 80 and bh 30 give (2, 66).
        mStarsLayer->SetPosition(float(w - bw) / 2.0f, float(h - bh) + kStarsDrop, 0.0f);
    }

    // A level counts as new when the visited count stored for this episode and mode is still below
    // level + 1.
    if (mOpen && progress && progress->GetEpisodeVisited(episode, mode) < level + 1)
    {
        if (const base::ImageInfo* badge = FindOrLog(layout, kNewBadge))
        {
            mBadge = new layer::ImageLayer(LoadContainerImage(layout, kNewBadge), true);
            mBadge->SetPosition(kBadgeX, kBadgeY, kBehind);
            mBadgeText = MakeCentredText(GameWindow::kFontNormal, LocalStrings::Instance()->Get(L"episodeSelectNew"),
                                  kBadgeTextWrap);
            mBadgeText->SetPosition(float(badge->w / 2), float(badge->h / 2), 0.0f);
            mBadge->AddChild(mBadgeText);
        }
    }

    // Locked plates and 3-star plates show no number.
    mNumber->mVisible = mOpen && mStars != kMaxStars;

    // The badge above everything, the number below the effect.
    mPlate->AddChild(mNumber);
    if (mParticles)
        mPlate->AddChild(mParticles);
    if (mStarsLayer)
        mPlate->AddChild(mStarsLayer);
    if (mBadge)
        mPlate->AddChild(mBadge);
    mRoot->AddChild(mPlate);
    // The root sits at the rectangle's centre, matching the plate's half-size shift.
    mRoot->SetPosition(float(mRect[0]) + float(w) * 0.5f, float(mRect[1]) + float(h) * 0.5f, 0.0f);
}

HUDLevelPlate::~HUDLevelPlate()
{
    for (layer::ImageLayer*& star : mStarLayers)
        DeletePlateLayer(star);
    DeletePlateLayer(mBadgeText);
    DeletePlateLayer(mBadge);
    DeletePlateLayer(mStarsLayer);
    // The stars layer was given the background with the owning flag, so only the pointer is
    // cleared here.
    mStarsBackground = nullptr;
    DeletePlateLayer(mParticles);
    DeletePlateLayer(mNumber);
    DeletePlateLayer(mPlate);
    DeletePlateLayer(mRoot);
    delete mStatePicture;
    mStatePicture = nullptr;
    delete mEmitter;
    mEmitter = nullptr;
}

bool HUDLevelPlate::Contains(int x, int y) const
{
    // mRect is the top-left corner followed by width and height; a point on the edge misses.
    return x > mRect[0] && x < mRect[0] + mRect[2] && y > mRect[1] && y < mRect[1] + mRect[3];
}

void HUDLevelPlate::Update(float dt)
{
    // At 0.5 per second a hovered plate reaches 1.1 in 0.2 s, and shrinks back to 1.0 in 0.1 s.
    if (mHovered)
        mScale = std::min(mScale + kGrowPerSecond * dt, kMaxScale);
    else
        mScale = std::max(mScale - kShrinkPerSecond * dt, kRestScale);
    mRoot->SetScale(mScale, mScale, 1.0f);
    if (mEmitter)
        mEmitter->Update(dt);
}
