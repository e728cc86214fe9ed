#pragma once

// DX9 HLSL -> glslang (HLSL front end, DX9-compatible) -> SPIR-V ->
// SPIRV-Cross GLSL 330 shaped for the device: inputs located by semantic,
// varyings named by semantic, one constant block per stage, samplers named
// by register, and a main that writes gl_Position with the half-pixel and
// top-row-first fix-ups.
// It runs in the compiler process only (ShaderCompilerMain.cpp): the front end
// has crashed, hung and taken gigabytes on texts of a few hundred bytes.
#include "Platform/D3DX9/CompiledShader.h"

#include <string>

namespace d3dx9 {

CompiledShader CompileHlsl(const std::string& source, const std::string& entryPoint,
                           d3d9::ShaderStage stage);

} // namespace d3dx9
