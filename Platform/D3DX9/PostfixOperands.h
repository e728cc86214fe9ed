#pragma once

// glslang's HLSL front end crashes on "x++" or "x--" whose x was never
// declared when the result is used (returned, added, passed on), so such a
// text never reaches it.
#include <string>

namespace d3dx9 {

// Empty when every name a postfix "++" or "--" applies to is declared
// earlier in the text, else the compiler-style error line. The text's
// comments and strings must be closed (CheckSourceLimits sees to it).
std::string CheckPostfixOperands(const std::string& source);

} // namespace d3dx9
