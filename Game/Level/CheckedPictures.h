#pragma once

// The pictures a check loaded and found drawable, kept until what draws them
// has loaded its own: the check's decode then serves the drawing, and no
// picture is decoded twice for one level start.
#include <vector>

namespace render
{
class Image;
}

class CheckedPictures
{
public:
    CheckedPictures() = default;
    ~CheckedPictures();
    CheckedPictures(const CheckedPictures&) = delete;
    CheckedPictures& operator=(const CheckedPictures&) = delete;

    // Takes the picture (owned).
    void Keep(render::Image* picture);
    // Lets every one go; what loaded them since keeps its own.
    void Release();
    bool IsEmpty() const { return mPictures.empty(); }

private:
    std::vector<render::Image*> mPictures;
};
