#pragma once

// Shader texts the HLSL front end crashes on, hangs on or takes gigabytes
// for, each a few hundred bytes at most and within the text bounds.
#include <string>

namespace hostile {

// Each balanced and short; each ended the front end with SIGSEGV.
inline const char* const kCrashing[][2] = {
    {"PostfixOfAGlobalReturned", "float f;\nfloat4 pixel_shader() : COLOR0 { return f--; }\n"},
    {"ChoiceOfAnUndeclaredName", "float4 pixel_shader() : COLOR0 { return true ? 1 : u; }\n"},
    {"NestedChoiceOfAnUndeclaredName",
     "float4 pixel_shader(float4 a : COLOR0) : COLOR0 { bool t = true; a = t ? a : t ? a : u; return a; }\n"},
    {"ChoiceOfSamplers",
     "sampler s;\nfloat4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(true ? s : u, uv); }\n"},
    {"NameDeclaredTwice", "float a;\nfloat4 a;\nfloat4 pixel_shader() : COLOR0 { return a; }\n"},
    {"ParameterWithoutAName", "float4 pixel_shader(float4) : COLOR0 { return 1; }\n"},
    {"PostfixInAnArraySize", "float q[(1)--];\nfloat4 pixel_shader() : COLOR0 { return 1; }\n"},
    {"PostfixOfANumber", "float4 pixel_shader() : COLOR0 { return 1--; }\n"},
    {"PostfixOfAnUndeclaredName", "float r() { return f--; }\nfloat4 pixel_shader() : COLOR0 { return 1; }\n"},
};

// Each macro twice the one before: the last expands to 2^39 ones.
inline std::string DoublingMacros(int count = 40)
{
    std::string text = "#define M0 1\n";
    for (int i = 1; i < count; ++i)
        text += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "+M" + std::to_string(i - 1) + "\n";
    return text + "float4 pixel_shader() : COLOR0 { return M" + std::to_string(count - 1) + "; }\n";
}

// An initialiser in braces nested this deep: the front end's time doubles with each.
inline std::string NestedInitialiserBraces(int depth = 24)
{
    return "float4 pixel_shader() : COLOR0 { float a[1] = " + std::string(size_t(depth), '{') + "1" +
           std::string(size_t(depth), '}') + "; return a[0]; }\n";
}

// Functions each calling the one before twice.
inline std::string DoublingCalls(int count = 40)
{
    std::string text = "float f0(float x) { return x; }\n";
    for (int i = 1; i < count; ++i)
        text += "float f" + std::to_string(i) + "(float x) { return f" + std::to_string(i - 1) + "(f" +
                std::to_string(i - 1) + "(x)); }\n";
    return text + "float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return f" + std::to_string(count - 1) +
           "(c.r); }\n";
}

} // namespace hostile
