#pragma once

// One compile in a process of its own: the compiler program is started by
// exec, handed the text on its standard input, and its reply read back
// within the limits. A crash, a hang, too much memory or a damaged reply
// there is a failed compile here, with a message saying which.
#include "Platform/D3DX9/CompiledShader.h"
#include "Platform/D3DX9/CompilerLimits.h"

#include <string>

namespace d3dx9 {

class CompilerProcess
{
public:
    CompilerProcess(std::string program, CompilerLimits limits) : program_(std::move(program)), limits_(limits) {}

    CompiledShader Compile(const std::string& source, const std::string& entryPoint, d3d9::ShaderStage stage) const;

private:
    std::string program_;
    CompilerLimits limits_;
};

// kCompilerProgramName in the running program's folder.
std::string CompilerProgramBesideThisOne();

} // namespace d3dx9
