/*
 * Owns the kept pictures in a vector and passes each to ReleasePicture on Release or destruction;
 * null pictures are never kept.
 */
#include "Game/Level/CheckedPictures.h"

#include "Game/Data/ReleasePicture.h"

CheckedPictures::~CheckedPictures() { Release(); }

void CheckedPictures::Keep(render::Image* picture)
{
    if (picture)
        mPictures.push_back(picture);
}

void CheckedPictures::Release()
{
    for (render::Image*& picture : mPictures)
        ReleasePicture(picture);
    mPictures.clear();
}
