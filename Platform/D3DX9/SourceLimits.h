#pragma once

// Bounds on a shader text checked before the compiler sees it. glslang's
// front end recurses once per nested bracket, operator or statement, so the
// length and the bracket depth decide how deep its stack goes.
#include <cstddef>
#include <string>

namespace d3dx9 {

// The largest shader the engine compiles is under 1 KB.
constexpr size_t kMaxSourceBytes = 64 * 1024;
// The engine's shaders nest brackets a few deep.
constexpr int kMaxBracketDepth = 256;

// Empty when the text is within the bounds and its brackets, comments and
// strings are closed, else the compiler-style error line.
std::string CheckSourceLimits(const std::string& source);

} // namespace d3dx9
