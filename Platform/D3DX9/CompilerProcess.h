#pragma once

// One compile in a helper process of its own: the compiler program, named by
// an absolute path, is started in a process group of its own with its three
// standard descriptors only and an empty environment, handed the text on its
// standard input, and its reply read back within the limits. A crash, a hang,
// too much memory or a damaged reply there is a failed compile here, with a
// message saying which; the whole group is ended before the call returns, and
// the compiler dies with the thread that started it if that one goes first.
#include "Platform/D3DX9/CompiledShader.h"
#include "Platform/D3DX9/CompilerLimits.h"

#include <string>

namespace d3dx9 {

class CompilerProcess
{
public:
    CompilerProcess(std::string program, CompilerLimits limits) : program_(std::move(program)), limits_(limits) {}

    // A run ended by a signal is run again once first: a fault signal may
    // have come from outside, and an end from outside may not come again.

    CompiledShader Compile(const std::string& source, const std::string& entryPoint, d3d9::ShaderStage stage) const;

private:
    std::string program_;
    CompilerLimits limits_;
};

// kCompilerProgramName in the folder of the program the link names; empty
// when the link cannot be read (a bare name would be looked for in the
// current folder).
std::string CompilerProgramBeside(const std::string& executableLink);
// Beside the running program, from /proc/self/exe.
std::string CompilerProgramBesideThisOne();

} // namespace d3dx9
