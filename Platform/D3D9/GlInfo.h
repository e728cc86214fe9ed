#pragma once

// What the GL implementation offers, read once from a live context.
#include <string>

struct SDL_Window;

namespace d3d9 {

struct GlInfo
{
    int maxTextureSize = 0;
    bool s3tc = false;
    bool anisotropic = false;
    float maxAnisotropy = 1.0f;
    bool clipControl = false;
    std::string version;
    std::string renderer;
};

// The OpenGL version a device of ours needs: its shaders and buffers are 3.3 core.
constexpr int kNeededGlMajor = 3;
constexpr int kNeededGlMinor = 3;

// Reads the current context.
GlInfo QueryGlInfo();
// What a context of this version lacks, for the player ("OpenGL 3.0 Mesa 22.3.6
// found, 3.3 needed"); empty when it is enough. `version`: the driver's own text.
std::string GlVersionShortfall(int major, int minor, const std::string& version);
// The version of a context of whatever kind the driver gives on the window
// (compatibility, any version), read from its version text ("3.0 Mesa
// 22.3.6"): what a driver refusing our context offers. Empty when none can
// be made. The context attributes are ours again after it.
std::string OfferedGlVersion(SDL_Window* window, int& major, int& minor);
// Sets the core 3.3 attributes a context of ours needs.
void SetContextAttributes();

} // namespace d3d9
