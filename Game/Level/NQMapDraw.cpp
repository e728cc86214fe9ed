// The level drawing: the depth-ordered world, its overlays, the closing
// passes, and the road mask.
#include "Game/Level/NQMap.h"

#include "Core/Math/Transform2D.h"
#include "Core/Math/Transform3D.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Core/Render/RenderTarget.h"
#include "Framework/GameApplication.h"
#include "Game/Colours.h"
#include "Game/Data/DecimalText.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Level/TextFit.h"
#include "Game/Level/TextRim.h"
#include "Game/Roads/BezierCurve.h"
#include "Game/Roads/LinkGeometry.h"
#include "Game/Roads/NQLink.h"
#include "Game/TextLayout.h"
#include "Game/Units/DrawCentred.h"
#include "Game/Units/DrawPasses.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQEffect.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQParticle.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "Game/Units/SpriteList.h"
#include "Game/Units/TMobShader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Shader mode set for an entry without a TMobShader, and at the start of the unit overlay pass.
constexpr int kShaderMultiplying = 1;
// Horizontal alignment for a wave hint text whose anchor does not run right, so the text ends at
// the anchor instead of starting there.
constexpr int kAlignRight = 1;
// The road mask is cleared with this flag and the all-zero colour beside it, so only stamped road
// pixels hold colour before the glow is added on top.
constexpr int kClearTarget = 1;
constexpr float kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The queues of the world pass.
constexpr int kDrawList = 0;

// The road glow pulses between 0.2 and 0.4.
constexpr float kMaskColour[3] = {0.804f, 0.75f, 0.171f};
// With rate 5, one full pulse takes 2π/5 ≈ 1.26 units of mGameTime, and the alpha is 0.3 where the
// sine is zero.
constexpr float kMaskPulseRate = 5.0f;
constexpr float kMaskPulseDepth = 0.2f;
constexpr float kMaskBaseAlpha = 0.2f;
// The glow entry is drawn centred on this point, with the y moved up by mViewportY.
constexpr float kMaskCentreX = 512.0f;
constexpr float kMaskCentreY = 384.0f;

// Spacing handed to AdvanceOnLink between two consecutive road stamps.
constexpr float kRoadStampSpacing = 25.0f;
// 36 steps of 10 degrees make the full turn, and each angle becomes radians as degrees × kCirclePi
// / 180.
constexpr int kCircleSegments = 36;
constexpr float kCircleStepDegrees = 10.0f;
constexpr float kCirclePi = 3.14f;

// Each wave of the schedule takes one text row, at y = 20 × its index.
constexpr float kScheduleLineHeight = 20.0f;
// An entry's mX is divided by this before it is added to the entry's due time.
constexpr float kScheduleEntryUnits = 45.0f;
// Modifiers of this kind fade out over their duration, while every other kind is drawn at
// kAreaAlpha.
constexpr int32_t kSplashHitKind = 101;
constexpr float kAreaAlpha = 0.5f;

// An emitter entry draws its particles and nothing else. A picture entry sets its colour and
// shader, then draws centred under its own transform. An entry with neither draws nothing. Each
// entry leaves the blend mode at alpha, so the next one starts from the same state.
void DrawEntry(render::Graphics* graphics, NQFrameEntry* entry)
{
    if (entry->mEmitter)
    {
        // The particles already stand where the emitter is.
        graphics->DrawParticles(entry->mEmitter);
        // The blend is set back to alpha after the particles, so the entry after this one is not
        // drawn with whatever mode DrawParticles left.
        graphics->SetBlendMode(render::kBlendAlpha);
        return;
    }
    if (!entry->mPicture)
        return; // neither a picture nor an emitter
    graphics->SetColor(entry->mColor);
    // Only a TMobShader gets the entry's second colour, copied from mShaderColor. Every other
    // shader falls back to the multiplying mode.
    if (auto* mob = dynamic_cast<TMobShader*>(entry->mShader))
    {
        graphics->SetShader(mob);
        const math::Point4 colour(entry->mShaderColor[0], entry->mShaderColor[1], entry->mShaderColor[2],
                                  entry->mShaderColor[3]);
        mob->SetColor2(colour);
    }
    else
        graphics->SetShaderMode(kShaderMultiplying);
    // Additive blending is switched on only around this one picture and turned back to alpha
    // afterwards.
    if (entry->mAdditive)
        graphics->SetBlendMode(render::kBlendAdditive);
    DrawCentred(graphics, entry->mPicture, entry->mTransform, entry->mMirrored != 0);
    if (entry->mAdditive)
        graphics->SetBlendMode(render::kBlendAlpha);
}

// What the passes of one frame share.
struct DrawFrame
{
    // Every pass draws through this object and repoints its mWorldTransform as it needs.
    render::Graphics* graphics;
    // The caller's transform, and the map's (scaled by the zoom, moved by the view offset).
    math::Transform3D* screenSpace;
    // In Draw this points at a local transform that lives only for that call. In DrawOverLayers
    // both transforms are the caller's.
    math::Transform3D* mapSpace;
    // Whether the screen state shows the battlefield.
    bool world;
};

using DrawPass = void (*)(NQMap& map, DrawFrame& frame);

// The units queue their pictures; the bodies in depth order, each kind's
// shadows below it. Equal depths keep their queue order.
void QueueUnits(NQMap& map, DrawFrame& frame)
{
    // Towers and enemies push their entries into the map's queues, indexed by kDrawList and the
    // drawpass constants.
    frame.graphics->SetBlendMode(render::kBlendAlpha);
    for (size_t i = 0; i < map.mTowers.size(); ++i)
        map.mTowers[i]->QueueDraw(frame.graphics);
    if (map.mWaveManager)
        for (size_t i = 0; i < map.mWaveManager->mEnemies.size(); ++i)
            map.mWaveManager->mEnemies[i]->QueueDraw(frame.graphics);
    std::vector<NQFrameEntry*>* queues = map.mDrawQueues;
    std::vector<NQFrameEntry*>& drawList = queues[kDrawList];
    // stable_sort with CompareDepth draws lower mDepth first, so it lies below. For example,
    // bodies at depths 300 and 100 draw as 100, then 300.
    std::stable_sort(drawList.begin(), drawList.end(), NQMap::CompareDepth);
    std::stable_sort(queues[drawpass::kGroundBodies].begin(), queues[drawpass::kGroundBodies].end(),
                     NQMap::CompareDepth);
    // Flyer bodies are sorted here but only appended to the list later, by QueueFlyers.
    std::stable_sort(queues[drawpass::kFlyerBodies].begin(), queues[drawpass::kFlyerBodies].end(), NQMap::CompareDepth);
    // The list now holds the sorted list entries, then the ground shadows in queue order
    // (unsorted), then the sorted ground bodies.
    drawList.insert(drawList.end(), queues[drawpass::kGroundShadows].begin(), queues[drawpass::kGroundShadows].end());
    drawList.insert(drawList.end(), queues[drawpass::kGroundBodies].begin(), queues[drawpass::kGroundBodies].end());
}

// The level picture's frames: the marked ones ('^', '$', "##") above the
// ground, every other one in front of the list, below everything.
void QueueDecorations(NQMap& map, DrawFrame&)
{
    if (!map.mDecorationSet)
        return;
    std::vector<NQFrameEntry*>& drawList = map.mDrawQueues[kDrawList];
    // Each shown frame is copied, so EmptyDrawQueues can delete the copy without touching the
    // decoration set's own frames.
    for (NQFrameEntry* frame : map.mDecorationSet->mFrames)
    {
        if (!frame->mShown)
            continue;
        auto* copy = new NQFrameEntry(*frame);
        copy->mTransform.SetIdentity();
        // The copy is centred on its rect (x, y, w, h). A rect of (100, 50, 40, 20) puts it at
        // (120, 60).
        copy->mTransform.Translate(frame->mRect[0] + frame->mRect[2] * 0.5f, frame->mRect[1] + frame->mRect[3] * 0.5f);
        const std::wstring& name = frame->mName;
        // For example, "^tree", "$gate" and "##" count as above, while "rock" and "#" do not.
        const bool above = name == L"##" || (!name.empty() && (name[0] == L'^' || name[0] == L'$'));
        // Marked frames are appended after the ground units. Unmarked ones are each inserted at
        // the front, which reverses their order: frames A then B end up drawn B, then A.
        if (above)
            drawList.push_back(copy);
        else
            drawList.insert(drawList.begin(), copy);
    }
}

// Flyer shadows, then the depth-sorted flyer bodies, go after everything queued so far, so flyers
// draw over the ground units and the marked decorations.
void QueueFlyers(NQMap& map, DrawFrame&)
{
    std::vector<NQFrameEntry*>* queues = map.mDrawQueues;
    std::vector<NQFrameEntry*>& drawList = queues[kDrawList];
    drawList.insert(drawList.end(), queues[drawpass::kFlyerShadows].begin(), queues[drawpass::kFlyerShadows].end());
    drawList.insert(drawList.end(), queues[drawpass::kFlyerBodies].begin(), queues[drawpass::kFlyerBodies].end());
}

// Placed by their emitters' depth, but the list is not sorted again.
void QueueDepthEffects(NQMap& map, DrawFrame&)
{
    // Each effect gets a new entry that the list owns until EmptyDrawQueues deletes it.
    for (NQEffect* effect : map.mDepthEffects)
    {
        auto* entry = new NQFrameEntry;
        entry->mEmitter = effect->mEmitter;
        // The depth is the emitter's y, but the list is not sorted again after this point.
        if (effect->mEmitter)
            entry->mDepth = effect->mEmitter->GetPosition()[1];
        map.mDrawQueues[kDrawList].push_back(entry);
    }
}

// While a spell is armed the roads glow, pulsing, below everything.
void QueueRoadGlow(NQMap& map, DrawFrame&)
{
    // The glow needs both a stamped mask and an armed spell.
    if (!map.mRoadMask || !map.mArmedSpell)
        return;
    // The glow entry is new each frame and deleted with the rest of the list.
    auto* glow = new NQFrameEntry;
    glow->mPicture = map.mRoadMask;
    glow->mTransform.Translate(kMaskCentreX, kMaskCentreY - map.mViewportY);
    glow->mAdditive = 1;
    // At sine 1 the alpha is (2 × 0.5 × 0.2) + 0.2 = 0.4. At sine −1 it is 0.2.
    const float alpha = (std::sin(map.mGameTime * kMaskPulseRate) + 1.0f) * 0.5f * kMaskPulseDepth + kMaskBaseAlpha;
    glow->mColor[0] = kMaskColour[0];
    glow->mColor[1] = kMaskColour[1];
    glow->mColor[2] = kMaskColour[2];
    glow->mColor[3] = alpha;
    std::vector<NQFrameEntry*>& drawList = map.mDrawQueues[kDrawList];
    // Inserted at the front after the decorations, the glow draws first, under even the unmarked
    // decorations.
    drawList.insert(drawList.begin(), glow);
}

void QueueWaveMarkers(NQMap& map, DrawFrame&)
{
    if (!map.mWaveHints)
        return;
    // Each hint frame is copied and centred on its rect, as the decorations are. Appended last,
    // the markers draw over every world picture in the list.
    for (NQFrameEntry* marker : map.mWaveHints->mHints)
    {
        auto* copy = new NQFrameEntry(*marker);
        copy->mTransform.SetIdentity();
        copy->mTransform.Translate(marker->mRect[0] + marker->mRect[2] * 0.5f,
                                   marker->mRect[1] + marker->mRect[3] * 0.5f);
        map.mDrawQueues[kDrawList].push_back(copy);
    }
}

void DrawWorldList(NQMap& map, DrawFrame& frame)
{
    // List entries carry positions on the map, so they are drawn through the zoomed, offset map
    // transform.
    frame.graphics->mWorldTransform = frame.mapSpace;
    for (NQFrameEntry* entry : map.mDrawQueues[kDrawList])
        DrawEntry(frame.graphics, entry);
}

// Health bars, then the pictures on top of the towers.
void DrawUnitOverlays(NQMap& map, DrawFrame& frame)
{
    render::Graphics* graphics = frame.graphics;
    graphics->SetShaderMode(kShaderMultiplying);
    // Overlays use the caller's transform, not the map transform.
    graphics->mWorldTransform = frame.screenSpace;
    if (map.mWaveManager)
        for (size_t i = 0; i < map.mWaveManager->mEnemies.size(); ++i)
            map.mWaveManager->mEnemies[i]->DrawOverlay(graphics);
    // White is set again before the towers, so their overlays are not tinted by whatever colour
    // the enemy overlays left.
    graphics->SetColor(colours::kWhite);
    for (size_t i = 0; i < map.mTowers.size(); ++i)
        map.mTowers[i]->DrawOverlay(graphics);
}

// The marker stands on the selected enemy's root point.
void DrawSelectionMarker(NQMap& map, DrawFrame& frame)
{
    if (!map.mSelectedEnemy || !map.mEnemySpotMarker)
        return;
    // The offset is the y of the first frame in the proto's default ("") frame list. For example,
    // mY = 200 with a rect y of −30 places the marker at 230.
    float rootY = 0.0f;
    const NQUnitProto* proto = map.mSelectedEnemy->GetProto();
    if (proto && proto->spriteSet && !proto->spriteSet->GetFrames("").empty())
        rootY = proto->spriteSet->GetFrames("").front()->mRect[1];
    // The marker is drawn in map space, then the screen transform is put back for the passes after
    // it.
    frame.graphics->mWorldTransform = frame.mapSpace;
    map.mEnemySpotMarker->Draw(frame.graphics, map.mSelectedEnemy->mX, map.mSelectedEnemy->mY - rootY, 0.0f);
    frame.graphics->mWorldTransform = frame.screenSpace;
}

void DrawWaveCountdowns(NQMap& map, DrawFrame& frame)
{
    // The screen transform is still current here, so DrawWaveHintTexts applies the zoom and view
    // offset itself.
    map.DrawWaveHintTexts(frame.graphics);
}

void DrawDebugAreas(NQMap& map, DrawFrame& frame)
{
    if (map.mDebugFlags[2])
        map.DrawDeveloperAreas(frame.graphics);
}

// The per-frame copies go; the queues are empty between frames.
void EmptyDrawQueues(NQMap& map, DrawFrame& frame)
{
    // Every list entry is deleted, including those merged in from the four unit queues. Clearing
    // every queue afterwards drops the pointers those queues still hold. This pass must come after
    // every pass that reads the list.
    for (NQFrameEntry* entry : map.mDrawQueues[kDrawList])
        delete entry;
    for (std::vector<NQFrameEntry*>& queue : map.mDrawQueues)
        queue.clear();
    frame.graphics->SetColor(colours::kWhite);
}

void DrawBullets(NQMap& map, DrawFrame& frame)
{
    // Bullets are drawn in map space.
    frame.graphics->mWorldTransform = frame.mapSpace;
    if (map.mBullets)
        map.mBullets->Draw(frame.graphics);
}

void DrawPopupsAndSprites(NQMap& map, DrawFrame& frame)
{
    // Popups and sprites are drawn in map space.
    frame.graphics->mWorldTransform = frame.mapSpace;
    if (map.mFloatingIcons)
        map.mFloatingIcons->Draw(frame.graphics, map.PlayArea());
    if (map.mSprites)
        DrawSprites(*map.mSprites, frame.graphics);
    if (map.mHints)
        DrawSprites(*map.mHints, frame.graphics);
}

void DrawDrops(NQMap& map, DrawFrame& frame)
{
    // Drops are drawn in screen space.
    frame.graphics->mWorldTransform = frame.screenSpace;
    if (map.mDrops)
        for (NQTowerSpecial* drop : *map.mDrops)
            drop->Draw(frame.graphics);
}

void DrawLevelParticles(NQMap& map, DrawFrame& frame)
{
    // Particles draw with the transform left current, which is the screen transform set by
    // DrawDrops.
    for (NQParticle* particle : map.mParticles)
        particle->Draw(frame.graphics);
}

// The HUD's own picture: the battle's panel, or a menu's side pictures.
void DrawHudFace(NQMap& map, DrawFrame& frame)
{
    // Alpha is set before and after the HUD, so its own blend changes never reach the passes
    // around it.
    frame.graphics->SetBlendMode(render::kBlendAlpha);
    if (map.mHud)
        map.mHud->Draw(frame.graphics);
    frame.graphics->SetBlendMode(render::kBlendAlpha);
}

void DrawHudScreens(NQMap& map, DrawFrame& frame)
{
    // Alpha is set before the screen layer is drawn.
    frame.graphics->SetBlendMode(render::kBlendAlpha);
    if (map.mHud)
        map.mHud->DrawWindows(frame.graphics, LevelHud::kScreenLayer);
    // The layers put back everything but the blend mode.
    frame.graphics->SetBlendMode(render::kBlendAlpha);
}

// A ring that has finished closing is deleted here.
void DrawContextRing(NQMap& map, DrawFrame& frame)
{
    if (!map.mContextMenu)
        return;
    // An inactive ring is only deleted while the world passes run, so a ring that closed on a
    // hidden battle stays allocated until the battlefield shows again.
    if (!map.mContextMenu->mActive)
    {
        delete map.mContextMenu;
        map.mContextMenu = nullptr;
        return;
    }
    frame.graphics->mWorldTransform = frame.mapSpace;
    map.DrawContextMenu(frame.graphics);
}

// The loose emitters, then the effects above the world.
void DrawFrontEffects(NQMap& map, DrawFrame& frame)
{
    render::Graphics* graphics = frame.graphics;
    // Loose emitters and effect emitters draw in map space. Effects without an emitter are
    // skipped.
    graphics->mWorldTransform = frame.mapSpace;
    for (render::ParticleEmitter* emitter : map.mLooseEmitters)
        graphics->DrawParticles(emitter);
    for (NQEffect* effect : map.mEffects)
        if (effect->mEmitter)
            graphics->DrawParticles(effect->mEmitter);
}

void DrawSpellEmitters(NQMap& map, DrawFrame& frame)
{
    render::Graphics* graphics = frame.graphics;
    graphics->mWorldTransform = frame.screenSpace;
    // The spell emitter draws only while a spell is armed. The button emitter draws whenever one
    // exists.
    if (map.mArmedSpell && map.mSpellEmitter)
        graphics->DrawParticles(map.mSpellEmitter);
    if (map.mButtonEmitter)
        graphics->DrawParticles(map.mButtonEmitter);
}

// The level's title fades over the battle it names, under every window.
void DrawLevelName(NQMap& map, DrawFrame& frame)
{
    if (!map.mHud)
        return; // no front end to name it
    map.mHud->DrawLevelName(frame.graphics);
    // The colour is reset to white after the title's fade.
    frame.graphics->SetColor(colours::kWhite);
}

void DrawHudModals(NQMap& map, DrawFrame& frame)
{
    // Modal windows draw in every screen state, whether or not the battlefield shows.
    if (map.mHud)
        map.mHud->DrawWindows(frame.graphics, LevelHud::kModalLayer);
}

void DrawDebugSchedule(NQMap& map, DrawFrame& frame)
{
    // Debug flag 0 turns the wave schedule on.
    if (!map.mDebugFlags[0])
        return;
    frame.graphics->SetBlendMode(render::kBlendAlpha);
    map.DrawWaveSchedule(frame.graphics);
}

// The battlefield, in a state that shows it: one depth-ordered list of
// world pictures, then what stands above it.
constexpr DrawPass kWorldPasses[] = {
    QueueUnits,
    QueueDecorations,
    QueueFlyers,
    QueueDepthEffects,
    QueueRoadGlow,
    QueueWaveMarkers,
    DrawWorldList,
    DrawUnitOverlays,
    DrawSelectionMarker,
    DrawWaveCountdowns,
    DrawDebugAreas,
    EmptyDrawQueues,
    DrawBullets,
    DrawPopupsAndSprites,
    DrawDrops,
    DrawLevelParticles,
};

// The battle's own, above its panel: the ring, its effects. A screen that
// hides the battle hides them too, so nothing of a battle left stays on the
// menus.
constexpr DrawPass kAbovePanelPasses[] = {
    DrawContextRing,
    DrawFrontEffects,
    DrawSpellEmitters,
};

// Over the board's layers while the battle shows: its title, then the windows
// that open over it (pause menu, results); the lesson's hints lie under them.
constexpr DrawPass kOverBattlePasses[] = {
    DrawLevelName,
    DrawHudScreens,
};

// Every state, over all of it: the questions and notices, then the debug schedule.
constexpr DrawPass kModalPasses[] = {
    DrawHudModals,
    DrawDebugSchedule,
};
} // namespace

// A strict less-than, used with stable_sort, keeps equal depths in their queue order.
bool NQMap::CompareDepth(const NQFrameEntry* a, const NQFrameEntry* b)
{
    return a->mDepth < b->mDepth;
}

bool NQMap::ShowsBattlefield() const
{
    // While a modal message is up, the pending dialog's state decides, so a message opened over
    // the battle keeps the battle drawn.
    if (mScreenState == screen::kModalMessage)
        return screen::ShowsBattlefield(mPendingDialog);
    return screen::ShowsBattlefield(mScreenState);
}

bool NQMap::ShowsSidePictures() const
{
    // Side pictures show only in states that allow them and that do not show the battlefield.
    return screen::ShowsSidePictures(mScreenState) && !ShowsBattlefield();
}

void NQMap::Draw(render::Graphics* graphics)
{
    // Nothing is drawn before the level's resources are loaded.
    if (!mResourcesLoaded || !graphics)
        return; // no level to show
    // Scaling then translating gives x × mZoom + mViewOffsetX, the same mapping the text passes
    // compute by hand.
    math::Transform3D mapSpace;
    mapSpace.Scale(mZoom, mZoom, 1.0f);
    mapSpace.Translate(mViewOffsetX, mViewOffsetY, 0.0f);
    // screenSpace keeps the caller's transform pointer so it can be restored at the end.
    DrawFrame frame{graphics, graphics->mWorldTransform, &mapSpace, ShowsBattlefield()};

    render::Render* render = graphics->GetRender();
    // The mask is stamped again whenever the render's reset count differs from the count recorded
    // at the last stamp.
    if (mRoadMask && render && render->GetResetCount() != mRoadMaskResetCount)
        RestampRoadMask(render);

    // The order is: world passes, then the HUD face, then either the battle's ring and emitters
    // or, off the battlefield, the HUD screen layer.
    if (frame.world)
        for (DrawPass pass : kWorldPasses)
            pass(*this, frame);
    DrawHudFace(*this, frame);
    if (frame.world)
        for (DrawPass pass : kAbovePanelPasses)
            pass(*this, frame);
    else
        DrawHudScreens(*this, frame); // the menus the lesson's hints point at
    // The caller's transform is put back, since the passes may leave the pointer on mapSpace,
    // which dies when this function returns.
    graphics->mWorldTransform = frame.screenSpace;
}

void NQMap::DrawOverLayers(render::Graphics* graphics)
{
    if (!mResourcesLoaded || !graphics)
        return; // no level to show
    // No map transform is built here, so both fields hold the caller's transform.
    DrawFrame frame{graphics, graphics->mWorldTransform, graphics->mWorldTransform, ShowsBattlefield()};
    // Over the battle, the screen layer is drawn here. Otherwise Draw has already drawn it, so
    // each state draws that layer once across the two calls.
    if (frame.world)
        for (DrawPass pass : kOverBattlePasses)
            pass(*this, frame);
    for (DrawPass pass : kModalPasses)
        pass(*this, frame);
    graphics->mWorldTransform = frame.screenSpace;
}

void NQMap::DrawWaveHintTexts(render::Graphics* graphics)
{
    // Both the hints and the wave manager are needed, because the text reads the manager's clock.
    if (!mWaveHints || !mWaveManager || mWaveHints->mHints.empty())
        return; // no markers
    render::BMFont* font = Game::GetBoardFont(GameWindow::kFontNormal).Get();
    if (!font)
        return; // no font to write with
    graphics->mFont = font;
    // Every marker shows the same countdown, so the text is built once per frame.
    const std::wstring text = WaveHintText();
    for (size_t i = 0; i < mWaveHints->mHints.size(); ++i)
    {
        const NQWaveHintStrip::TextAnchor anchor = mWaveHints->TextAnchorOf(i);
        // A marker whose text runs right is left-aligned so the text starts at the anchor.
        // Otherwise the text ends at the anchor.
        const int align = anchor.runsRight ? textlayout::kAlignLeft : kAlignRight;
        // The anchor is in map coordinates. With x = 100, zoom 2 and offset 10, the text sits at
        // 210.
        const float x = anchor.x * mZoom + mViewOffsetX;
        const float y = anchor.y * mZoom + mViewOffsetY;
        // White alone vanishes on snow.
        textrim::DrawRim(graphics, [&](float dx, float dy) {
            auto rim = graphics->DrawText(text);
            rim->SetAlign(align, textlayout::kAlignCentre);
            const float at[2] = {x + dx, y + dy};
            auto placed = rim.Translate(at);
        });
        graphics->SetColor(colours::kWhite);
        auto record = graphics->DrawText(text);
        record->SetAlign(align, textlayout::kAlignCentre);
        const float at[2] = {x, y};
        auto placed = record.Translate(at);
    }
}

std::wstring NQMap::WaveHintText() const
{
    // The seconds left are truncated toward zero by the int32 cast, so 12.7 shows as 12. Callers
    // must have checked that mWaveHints and mWaveManager are set.
    return NQWaveHintStrip::Text(int32_t(mWaveHints->mNextWaveTime - mWaveManager->mClock));
}

std::vector<ringlayout::Box> NQMap::WaveMarkerBoxes() const
{
    std::vector<ringlayout::Box> boxes;
    if (!mWaveHints || !mWaveManager)
        return boxes; // no markers
    render::BMFont* font = Game::GetBoardFont(GameWindow::kFontNormal).Get();
    // Without a font the text box has zero height, with whatever width textfit gives.
    const float width = textfit::Width(font, WaveHintText());
    const float halfHeight = font ? font->GetLineHeight() * 0.5f : 0.0f;
    const std::vector<ringlayout::Box> pictures = WaveMarkerPictures();
    // Each marker adds two boxes, its picture and then its text, in map coordinates. Index i
    // matches TextAnchorOf(i) because both walk mHints in order.
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        boxes.push_back(pictures[i]);
        // As DrawWaveHintTexts lays it out, rim included.
        const NQWaveHintStrip::TextAnchor anchor = mWaveHints->TextAnchorOf(i);
        const float left = anchor.runsRight ? anchor.x : anchor.x - width;
        // For example, anchor (200, 100) with width 40 that does not run right gives left 160 and
        // the box [160 − rim, 100 − h − rim, 200 + rim, 100 + h + rim].
        boxes.push_back({left - textrim::kWidth, anchor.y - halfHeight - textrim::kWidth,
                         left + width + textrim::kWidth, anchor.y + halfHeight + textrim::kWidth});
    }
    return boxes;
}

std::vector<ringlayout::Box> NQMap::WaveMarkerPictures() const
{
    std::vector<ringlayout::Box> boxes;
    if (!mWaveHints)
        return boxes; // no markers
    // A rect (x, y, w, h) becomes the box (x, y, x + w, y + h).
    for (const NQFrameEntry* hint : mWaveHints->mHints)
        boxes.push_back(
            {hint->mRect[0], hint->mRect[1], hint->mRect[0] + hint->mRect[2], hint->mRect[1] + hint->mRect[3]});
    return boxes;
}

void NQMap::DrawDeveloperAreas(render::Graphics* graphics)
{
    for (const NQModifier* modifier : mModifiers)
    {
        // A splash with a positive duration fades from 1 to 0 as it runs: elapsed 0.3 of 1.2 gives
        // 0.75. The duration check keeps the division away from zero.
        const float alpha = modifier->mKind == kSplashHitKind && modifier->mDuration > 0.0f
                                ? 1.0f - modifier->mElapsed / modifier->mDuration
                                : kAreaAlpha;
        graphics->SetColor(1.0f, 0.0f, 0.0f, alpha);
        // The circle picture is scaled by the area size over the picture's own size, then by the
        // zoom, and placed at the area's screen position.
        DrawRangeCircle(graphics, mRadiusPicture, modifier->mAreaX * mZoom + mViewOffsetX,
                        modifier->mAreaY * mZoom + mViewOffsetY, modifier->mAreaSize / kRadiusPictureSize * mZoom);
    }
    graphics->SetColor(colours::kWhite);
    render::BMFont* font = Game::GetBoardFont(GameWindow::kFontMain32_2).Get();
    for (const NQTower* tower : mTowers)
    {
        const float x = tower->mX * mZoom + mViewOffsetX;
        const float y = tower->mY * mZoom + mViewOffsetY;
        // The reach is half the range.
        DrawRangeCircle(graphics, mRadiusPicture, x, y, tower->GetReach() * 2.0f / kRadiusPictureSize * mZoom);
        const NQUnitProto* proto = tower->GetProto(-1);
        // Without a font or a proto, only the id label is skipped. The range circle is already
        // drawn.
        if (!font || !proto)
            continue;
        graphics->mFont = font;
        const std::wstring id = DecimalText(proto->id);
        auto record = graphics->DrawText(id);
        record->SetAlign(textlayout::kAlignLeft, textlayout::kAlignLeft);
        const float at[2] = {x, y};
        auto placed = record.Translate(at);
    }
}

void NQMap::ResetViewport()
{
    // The old mask goes first, so every early return below leaves no mask, and QueueRoadGlow then
    // adds no glow.
    if (mRoadMask)
    {
        mRoadMask->Release();
        delete mRoadMask;
        mRoadMask = nullptr;
    }
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mRender)
        return; // no screen to measure
    const auto rect = application->GetLogicalScreenRect();
    mViewportX = rect.x;
    mViewportY = rect.y;
    mViewportWidth = rect.width;
    mViewportHeight = rect.height;
    render::RenderTarget* target = nullptr;
    // The mask is the size of the logical screen rect.
    if (application->mRender->CreateRenderTarget(uint32_t(mViewportWidth), uint32_t(mViewportHeight), &target,
                                                 true) != HV_OK ||
        !target)
        return; // the glow is left out
    mRoadMask = target;
    RestampRoadMask(application->mRender);
}

void NQMap::RestampRoadMask(render::Render* render)
{
    auto* target = static_cast<render::RenderTarget*>(mRoadMask);
    // The count is recorded first, so Draw does not stamp again until the next reset.
    mRoadMaskResetCount = render->GetResetCount();
    render::Graphics onMask(target);
    // The mask is cleared to transparent before any road is stamped.
    onMask.Clear(kClearTarget, kTransparent, 1.0f, 0);
    onMask.SetColor(colours::kWhite);
    math::Transform3D shift;
    // Stamps are shifted left by mViewportX into the target.
    shift.Translate(-mViewportX, 0.0f, 0.0f);
    onMask.mWorldTransform = &shift;
    StampRoads(&onMask);
    // The pointer is cleared because shift is local to this call.
    onMask.mWorldTransform = nullptr;
}

void NQMap::StampRoads(render::Graphics* graphics)
{
    if (mLinks && mRoadMark)
        for (const NQLink* link : *mLinks)
            StampLink(graphics, link);
    // Flushed even when nothing was stamped, so every queued stamp reaches the target before
    // onMask is gone.
    graphics->Flush();
}

void NQMap::StampLink(render::Graphics* graphics, const NQLink* link)
{
    if (!link || !mRoadMark)
        return;
    CurvePoint start, anchor, end;
    if (!mPoints || !GetLinkCurve(*mPoints, link, start, anchor, end))
        return; // a link to a missing point has no road
    float t = 0.0f;
    // t starts at 0 and moves by what AdvanceOnLink gives for a spacing of 25. The loop ends once
    // t reaches 1, so t = 1 itself is never stamped.
    while (t < 1.0f)
    {
        const CurvePoint point = BezierPoint(start, anchor, end, t);
        math::Transform2D at;
        at.Translate(point.x, point.y);
        DrawCentred(graphics, mRoadMark, at, false);
        const float next = AdvanceOnLink(link, t, kRoadStampSpacing, 0.0f);
        // Without this check, a step that does not advance t would stamp the same point forever.
        if (next <= t)
            break; // a link that does not advance would stamp forever
        t = next;
    }
}

void NQMap::DrawRangeCircle(render::Graphics* graphics, render::Image* circle, float x, float y, float scale)
{
    if (!circle)
        return; // no circle picture in the set
    math::Transform2D at;
    // Scaling then translating keeps the picture centred on (x, y). A scale of 1 draws it at its
    // own size.
    at.Scale(scale, scale);
    at.Translate(x, y);
    DrawCentred(graphics, circle, at, false);
}

void NQMap::DrawCircleOutline(render::Graphics* graphics, float cx, float cy, float r)
{
    // Each segment is a straight line between two angles 10 degrees apart. With sin for x and cos
    // for y, angle 0 is at (cx, cy + r).
    for (int i = 0; i < kCircleSegments; ++i)
    {
        const float a0 = kCircleStepDegrees * float(i) * kCirclePi / 180.0f;
        const float a1 = kCircleStepDegrees * float(i + 1) * kCirclePi / 180.0f;
        const float p0[2] = {cx + std::sin(a0) * r, cy + std::cos(a0) * r};
        const float p1[2] = {cx + std::sin(a1) * r, cy + std::cos(a1) * r};
        graphics->DrawLine(p0, p1);
    }
}

void NQMap::DrawWaveSchedule(render::Graphics* graphics)
{
    if (!mWaveManager)
        return;
    // Each entry adds "state(due), " to its wave's row.
    for (size_t i = 0; i < mWaveManager->mWaves.size(); ++i)
    {
        const NQWaveProto* wave = mWaveManager->mWaves[i];
        std::wstring line;
        for (const NQWaveEntry* entry : wave->mEntries)
        {
            // The +0.5 followed by truncation rounds non-negative times to the nearest whole. For
            // example, gap 30, wave 1, timeout 5, mX 90 and clock 20 give 30 + 5 + 2 − 20 + 0.5 =
            // 17.5, shown as 17.
            const float due = mWaveManager->mWaveGap * float(i) + float(wave->mTimeout) +
                              entry->mX / kScheduleEntryUnits - mWaveManager->mClock + 0.5f;
            line += DecimalText(entry->mState) + L"(" + DecimalText(int32_t(due)) + L"), ";
        }
        auto record = graphics->DrawText(line);
        const float at[2] = {0.0f, kScheduleLineHeight * float(i)};
        auto placed = record.Translate(at);
    }
}
