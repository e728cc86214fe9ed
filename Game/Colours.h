#pragma once

// Colours the screens draw with, as red, green, blue, alpha.
namespace colours
{
inline constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
} // namespace colours
