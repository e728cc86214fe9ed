#include "Platform/D3DX9/CompileCache.h"

namespace d3dx9 {

CompiledShader CompileCache::Compile(const std::string& source, const std::string& entryPoint,
                                     d3d9::ShaderStage stage)
{
    // The entry point holds no NUL, so the key cannot be made by two requests.
    const std::string key = std::to_string(int(stage)) + entryPoint + '\0' + source;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = entries_.find(key);
        if (found != entries_.end())
            return found->second;
    }
    // Not under the lock: a compile may take the compiler's whole time limit.
    CompiledShader compiled = compiler_(source, entryPoint, stage);
    // A run that failed for its own reasons says nothing of the text.
    if (compiled.retry)
        return compiled;
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() < kMaxEntries)
        entries_.emplace(key, compiled);
    return compiled;
}

} // namespace d3dx9
