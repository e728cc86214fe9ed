// hv_shader_compiler ENTRY vs|ps: compiles the HLSL text on standard input
// and writes the reply (CompileReply.h) on standard output. The game runs it
// for every compile, so a text the front end crashes or hangs on ends this
// process, never the game.
#include "Platform/D3DX9/CompileReply.h"
#include "Platform/D3DX9/CompilerLimits.h"
#include "Platform/D3DX9/HlslCompiler.h"
#include "Platform/D3DX9/SourceLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#ifdef HV_ADDRESS_SANITIZER
// The sanitizer reserves terabytes of address space, so no address-space
// limit can hold; its own bound on resident memory stands in. A finding ends
// the process by a signal, as a crash without the sanitizer does.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=1536:abort_on_error=1"; }
#endif

namespace {

constexpr int kUsageExit = 2;
constexpr int kOutputExit = 4;

// Whether a limit the system set (the game's own, inherited) holds this
// process below its own bound on memory: a refused allocation is then the
// system's doing, not the text's.
bool HeldBelowOwnBound()
{
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA})
    {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            limit.rlim_cur < d3dx9::kCompilerAddressSpaceBytes)
            return true;
    }
    return false;
}

bool gHeldBelowOwnBound = false;

void LimitThisProcess()
{
    const rlimit cpu{d3dx9::kCompilerCpuSeconds, d3dx9::kCompilerCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef HV_ADDRESS_SANITIZER
    // Refused when the game's own hard limit is lower: that one holds.
    const rlimit space{d3dx9::kCompilerAddressSpaceBytes, d3dx9::kCompilerAddressSpaceBytes};
    setrlimit(RLIMIT_AS, &space);
#endif
    gHeldBelowOwnBound = HeldBelowOwnBound();
    // A refused allocation ends the compile with a status the game reads.
    std::set_new_handler([] {
        _exit(gHeldBelowOwnBound ? d3dx9::kCompilerRefusedMemoryExit : d3dx9::kCompilerOutOfMemoryExit);
    });
}

bool ReadSource(std::string& source)
{
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        source.append(buffer, size_t(got));
        if (source.size() > d3dx9::kMaxSourceBytes)
            return false;
    }
}

bool WriteAll(const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();)
    {
        const ssize_t put = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    LimitThisProcess();
    if (argc != 3 || (std::strcmp(argv[2], "vs") != 0 && std::strcmp(argv[2], "ps") != 0))
        return kUsageExit;
    const d3d9::ShaderStage stage =
        std::strcmp(argv[2], "vs") == 0 ? d3d9::ShaderStage::Vertex : d3d9::ShaderStage::Pixel;
    std::string source;
    d3dx9::CompiledShader compiled;
    if (ReadSource(source))
        compiled = d3dx9::CompileHlsl(source, argv[1], stage);
    else
        compiled.messages = "error: the shader text could not be read whole\n";
    // Straight out: the front end's teardown is no part of the answer.
    _exit(WriteAll(d3dx9::EncodeCompileReply(compiled)) ? 0 : kOutputExit);
}
