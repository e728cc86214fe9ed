/*
 * Builds a road link from its level element: the ids of its start and end points and the anchor
 * bending its curve, with 0 given as every attribute's default.
 */
#include "Game/Roads/NQLink.h"

#include "Core/Base/LogMessage.h"
#include "Game/Data/LevelAttributes.h"

NQLink::NQLink(const tinyxml2::XMLElement* element)
    : mSid(LevelIntAttribute(element, "sid", 0))
    , mEid(LevelIntAttribute(element, "eid", 0))
    , mAnchorX(LevelFloatAttribute(element, "anchor_x", 0.0f))
    , mAnchorY(LevelFloatAttribute(element, "anchor_y", 0.0f))
{
    HV_LOG(L"link loaded!\n");
}
