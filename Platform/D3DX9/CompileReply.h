#pragma once

// The compiler process's answer on its standard output: a compiled stage or
// the compiler's messages, as length-prefixed little-endian fields. The game
// reads it as untrusted bytes: every length and count is checked against what
// is left and against what a stage can hold.
#include "Platform/D3DX9/CompiledShader.h"

#include <cstddef>
#include <optional>
#include <string>

namespace d3dx9 {

// Far above the generated code of the longest text the compiler takes.
constexpr size_t kMaxReplyBytes = 8 << 20;

std::string EncodeCompileReply(const CompiledShader& compiled);
// Nullopt unless the bytes are one whole reply for the given stage.
std::optional<CompiledShader> DecodeCompileReply(const std::string& bytes, d3d9::ShaderStage stage);

} // namespace d3dx9
