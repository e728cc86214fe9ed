// The bytes as a shader's source, compiled as the engine compiles its pixel
// and vertex stages (the first byte picks the stage); a compiled shader's
// code is read back as the device reads it and its constants looked up.
#include "Platform/D3D9/ShaderBlob.h"
#include "Platform/D3DX9/D3DX9.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
struct Stage
{
    const char* entry;
    const char* profile;
};
// The engine's entry points and profiles.
constexpr Stage kStages[] = {{"pixel_shader", "ps_2_0"}, {"vertex_shader", "vs_1_1"}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Stage& stage = kStages[data[0] & 1];
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* table = nullptr;
    const HRESULT hr = D3DXCompileShader(reinterpret_cast<const char*>(data + 1), UINT(size - 1), nullptr, nullptr,
                                         stage.entry, stage.profile, D3DXSHADER_DEBUG, &code, &messages, &table);
    if (SUCCEEDED(hr))
    {
        // What the device reads back from the compiled code.
        d3d9::ShaderBlob blob;
        if (!code || !d3d9::DecodeShaderBlob(static_cast<const DWORD*>(code->GetBufferPointer()), blob))
            abort();
        for (const char* name : {"color2", "Proj", "TextureSampler", ""})
        {
            D3DXHANDLE constant = table ? table->GetConstantByName(nullptr, name) : nullptr;
            D3DXCONSTANT_DESC found{};
            UINT count = 1;
            if (constant)
                table->GetConstantDesc(constant, &found, &count);
        }
    }
    if (code)
        code->Release();
    if (messages)
        messages->Release();
    if (table)
        table->Release();
    return 0;
}
