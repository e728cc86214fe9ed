/*
 * Implements D3DXCompileShader on a separate compiler program reached through one cache shared by
 * the whole process. It first nulls the outputs, then checks the arguments, the profile prefix and
 * the text, and only then asks the cache. On success the blob becomes a buffer of encoded words
 * and the constants become a ConstantTable. On failure the messages go to standard error and to
 * the messages buffer, and the result tells a machine that held the compile back, a hung compiler,
 * or a plain failure.
 */
#include "Platform/D3D9/FailureInjection.h"
#include "Platform/D3DX9/Buffer.h"
#include "Platform/D3DX9/CompileCache.h"
#include "Platform/D3DX9/CompilerProcess.h"
#include "Platform/D3DX9/ConstantTable.h"
#include "Platform/D3DX9/D3DX9.h"
#include "Platform/D3DX9/SourceLimits.h"

#include <cstdio>
#include <cstring>

namespace {

LPD3DXBUFFER TextBuffer(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // NUL-terminated so the buffer reads as a C string.
    bytes.push_back(0);
    return new d3dx9::Buffer(std::move(bytes));
}

// The engine drops failure messages, so they also go to standard error.
HRESULT Fail(const std::string& messages, LPD3DXBUFFER* out, HRESULT code = E_FAIL)
{
    // Printed as they are; the message texts carry their own newlines.
    std::fprintf(stderr, "D3DXCompileShader failed:\n%s", messages.c_str());
    if (out)
        *out = TextBuffer(messages);
    return code;
}

// Every compile of the process goes through one cache into the compiler
// program beside this one.
d3dx9::CompileCache& Compiler()
{
    // Built once, on first use; C++ makes the initialization of a function-local static
    // thread-safe.
    static d3dx9::CompileCache cache(
        [process = d3dx9::CompilerProcess(d3dx9::CompilerProgramBesideThisOne(), d3dx9::CompilerLimits{})](
            const std::string& source, const std::string& entryPoint, d3d9::ShaderStage stage) {
            return process.Compile(source, entryPoint, stage);
        });
    return cache;
}

} // namespace

// The flags argument is unnamed and not read.
HRESULT D3DXCompileShader(LPCSTR source, UINT length, const D3DXMACRO* defines,
                          LPD3DXINCLUDE include, LPCSTR function, LPCSTR profile, DWORD,
                          LPD3DXBUFFER* shader, LPD3DXBUFFER* messages,
                          LPD3DXCONSTANTTABLE* constants)
{
    // Outputs are nulled before any return, so on failure the caller sees null in each one, except
    // messages where a failure fills it.
    if (shader)
        *shader = nullptr;
    if (messages)
        *messages = nullptr;
    if (constants)
        *constants = nullptr;
    // An injected failure is checked before the arguments are.
    if (HRESULT hr = d3d9::InjectedFailure("D3DXCompileShader"))
        return hr;
    if (!source || !function || !profile)
        return D3DERR_INVALIDCALL;
    // A defines list whose first entry has a null name, the list's terminator, is accepted as
    // empty.
    if ((defines && defines->Name) || include)
        return Fail("error: macros and include handlers are not supported\n", messages);

    d3d9::ShaderStage stage;
    // Only the vs_ or ps_ prefix is read; the version after it is not examined.
    if (std::strncmp(profile, "vs_", 3) == 0)
        stage = d3d9::ShaderStage::Vertex;
    else if (std::strncmp(profile, "ps_", 3) == 0)
        stage = d3d9::ShaderStage::Pixel;
    else
        return Fail(std::string("error: unknown profile '") + profile + "'\n", messages);

    // Exactly length bytes are taken, so the source need not be NUL-terminated.
    const std::string text(source, length);
    // Text of only spaces, tabs and line breaks counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return Fail("error: empty shader text\n", messages);

    // Refused before a process is started for it.
    const std::string outOfBounds = d3dx9::CheckSourceLimits(text);
    if (!outOfBounds.empty())
        return Fail(outOfBounds, messages);

    d3dx9::CompiledShader compiled = Compiler().Compile(text, function, stage);
    // Busy is checked before hung; any other failure is E_FAIL.
    if (!compiled.ok)
        return Fail(compiled.messages.empty() ? "error: compile failed\n" : compiled.messages, messages,
                    compiled.busy ? D3DXERR_COMPILERHELDBACK : compiled.hung ? D3DXERR_COMPILERHUNG : E_FAIL);
    // A successful compile may still carry messages, such as warnings.
    if (messages && !compiled.messages.empty())
        *messages = TextBuffer(compiled.messages);
    if (shader)
    {
        // The words are copied into the buffer's bytes in host byte order.
        const std::vector<DWORD> words = d3d9::EncodeShaderBlob(compiled.blob);
        std::vector<uint8_t> bytes(words.size() * sizeof(DWORD));
        std::memcpy(bytes.data(), words.data(), bytes.size());
        *shader = new d3dx9::Buffer(std::move(bytes));
    }
    if (constants)
        *constants = new d3dx9::ConstantTable(stage, std::move(compiled.constants));
    return D3D_OK;
}
