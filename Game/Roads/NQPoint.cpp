/*
 * A road point holds its id, position and a parameter set it owns. Both constructors allocate the
 * set and the destructor deletes it.
 */
#include "Game/Roads/NQPoint.h"

#include "Core/Base/LogMessage.h"
#include "Game/Data/LevelAttributes.h"
#include "Game/Data/NQParamSet.h"

NQPoint::NQPoint() : mParams(new NQParamSet) {}

NQPoint::NQPoint(const tinyxml2::XMLElement* element)
    : mId(LevelIntAttribute(element, "id", 0))
    , mX(LevelFloatAttribute(element, "x", 0.0f))
    , mY(LevelFloatAttribute(element, "y", 0.0f))
    , mParams(new NQParamSet(element))
{
    HV_LOG(L"new nq point (%g, %g)#%d!\n") % mX % mY % mId;
}

NQPoint::~NQPoint() { delete mParams; }
