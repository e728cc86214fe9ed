/*
 * Draws a picture centred on a point or under a full transform, optionally mirrored. The point
 * overload builds a translation and forwards to the transform overload.
 */
#include "Game/Units/DrawCentred.h"

#include "Core/Math/Transform2D.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Data/DrawAnchor.h"

void DrawCentred(render::Graphics* graphics, render::Image* picture, float x, float y)
{
    math::Transform2D at;
    at.Translate(x, y);
    DrawCentred(graphics, picture, at, false);
}

void DrawCentred(render::Graphics* graphics, render::Image* picture, const math::Transform2D& transform,
                 bool mirrored)
{
    if (!picture)
        return; // a missing picture is skipped
    // The record is adjusted after the draw call. The anchor centres the picture on the
    // transform's origin, and the flip mirrors it on x.
    auto record = graphics->DrawImage(*picture).Transform(transform);
    record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
    if (mirrored)
        record->SetFlip(true, false);
}
