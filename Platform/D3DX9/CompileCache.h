#pragma once

// The compiler's verdicts kept by their text, entry point and stage for the
// life of the process: the same shader loaded again (each level, each device
// reset) starts no compiler, and a text the compiler refuses or crashes on
// costs its run once. A run that could not start, overran its time or was
// killed from outside is not kept: the next compile tries again.
#include "Platform/D3DX9/CompiledShader.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace d3dx9 {

class CompileCache
{
public:
    using Compiler = std::function<CompiledShader(const std::string& source, const std::string& entryPoint,
                                                  d3d9::ShaderStage stage)>;
    // The engine compiles a handful of pairs; past this, compiles are no longer kept.
    static constexpr size_t kMaxEntries = 64;

    explicit CompileCache(Compiler compiler) : compiler_(std::move(compiler)) {}

    CompiledShader Compile(const std::string& source, const std::string& entryPoint, d3d9::ShaderStage stage);

private:
    Compiler compiler_;
    std::mutex mutex_;
    std::map<std::string, CompiledShader> entries_;
};

} // namespace d3dx9
