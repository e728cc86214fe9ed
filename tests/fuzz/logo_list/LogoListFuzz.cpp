// The bytes as the logo list: every name it gives becomes a picture path as
// the logo screen makes it, and each logo is run through its fades.
#include "Core/Base/TextEncoding.h"
#include "Game/Hud/NQSplashScreens.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Steps enough to pass every phase of a logo, as a frame of 60 Hz does.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerLogo = 200;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    volatile size_t sink = 0;
    for (const std::string& name : NQSplashScreens::ParseLogoList(text))
    {
        sink = sink + (NQSplashScreens::kFolder + base::Utf8ToWide(name)).size();
        NQSplashScreens::Logo logo;
        for (int frame = 0; frame < kFramesPerLogo && logo.phase != NQSplashScreens::Logo::kDone; ++frame)
            logo.Update(kFrame);
        if (logo.phase != NQSplashScreens::Logo::kDone)
            abort(); // a logo ends by itself
    }
    return 0;
}
