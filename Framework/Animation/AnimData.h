#pragma once

// A key-framed animation of layers, loaded from an ".anim" file, with the
// mesh libraries its records name.
#include "Core/Base/Result.h"
#include "Core/Resource/Resource.h"
#include "Framework/Animation/AnimLayer.h"
#include "Framework/Lightwave/LibraryMap.h"

#include <memory>
#include <string>
#include <vector>

namespace base
{
class Stream;
}
namespace render
{
class Render;
}

namespace animation
{
class AnimData : public resource::Resource
{
public:
    AnimData() = default;
    ~AnimData() override = default;
    AnimData(const AnimData&) = delete;
    AnimData& operator=(const AnimData&) = delete;

    HVResultEnum Release() override;
    // Reads the file and binds the records to their mesh objects. A failure
    // leaves no record and no library handle behind: a resource whose load
    // fails is never unloaded.
    HVResultEnum DoLoad() override;
    HVResultEnum DoUnLoad() override;

    // Far above the game's own (0 to 0.3 s, one record), and small enough
    // that a frame's step still moves the clock and a dialog's transition
    // ends while the player waits.
    static constexpr float kMaxTime = EnvelopeKey::kMaxTime;  // start and end, seconds either way
    static constexpr float kMaxLength = 10.0f;  // end - start, seconds
    static constexpr uint32_t kMaxLayers = 256;

    // The file body; every count is checked against its bound and the bytes
    // left, and the times against theirs.
    HVResultEnum Read(base::Stream& stream);

    void SetRender(render::Render* render) { mRender = render; }

    render::Render* mRender = nullptr;
    std::string mName;
    float mStartTime = 0;
    float mEndTime = 0;
    std::vector<std::unique_ptr<AnimLayer>> mLayers;
    lightwave::LibraryMap mLibraries;

private:
    HVResultEnum BindObjects();
    void FreeAll();
};
} // namespace animation
