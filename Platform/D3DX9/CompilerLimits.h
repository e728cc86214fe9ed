#pragma once

// What one compile in the compiler process may take. A compile of the
// engine's shaders takes milliseconds (a few hundred under the sanitizers);
// texts of a few hundred bytes have made the front end run for minutes and
// take gigabytes.
#include "Platform/D3D9/ShaderBlob.h"

#include <chrono>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HV_ADDRESS_SANITIZER 1
#endif

namespace d3dx9 {

// How many times a plain build's processor time one compile costs in this
// build: the sanitizers' checks make it about three, and a busy machine more.
#ifdef HV_ADDRESS_SANITIZER
constexpr unsigned kBuildCost = 3;
#else
constexpr unsigned kBuildCost = 1;
#endif

// The processor time a compile may use. Below the wall time, so that a text
// the compiler hangs on uses it up first, and that verdict is kept; a compile
// that reaches the wall time short of it was held back by the machine.
constexpr unsigned kCompilerCpuSeconds = 2 * kBuildCost;

// How long one compile is waited for on the wall clock: a backstop only. The
// verdict on a text is its processor time and memory; a compile that gets
// none (a loaded machine, the compiler stopped) is waited for. At a load of
// 48 on eight processors, compiles of 0.19 s of processor time took over 3 s.
constexpr unsigned kCompilerWaitSeconds = 30 * kBuildCost;

struct CompilerLimits
{
    std::chrono::milliseconds wallTime = std::chrono::seconds(kCompilerWaitSeconds);
    size_t residentBytes = size_t(512) << 20;
    unsigned processorSeconds = kCompilerCpuSeconds;
};

// The compiler process's own bound on its address space (the compile's
// 256 MiB stack included), for when its parent cannot end it; it holds its
// processor time to kCompilerCpuSeconds itself too.
constexpr size_t kCompilerAddressSpaceBytes = size_t(1536) << 20;

// Scalars pack four to a float4 register: the most constants a stage's
// registers hold, its samplers besides. The compiler refuses more and the
// reply reader takes no more.
constexpr size_t kScalarsPerRegister = 4;
constexpr size_t kMaxShaderConstants = d3d9::kConstantRegisters * kScalarsPerRegister + d3d9::kSamplerCount;

// The compiler's exit status when an allocation was refused by its own
// bound: the text needs more than any shader.
constexpr int kCompilerOutOfMemoryExit = 3;
// Its status when the system refused one below that bound (a lower limit
// of the game's, a machine short of memory): no verdict on the text.
constexpr int kCompilerRefusedMemoryExit = 5;

// The compiler program, found beside the running program.
constexpr const char* kCompilerProgramName = "hv_shader_compiler";

} // namespace d3dx9
