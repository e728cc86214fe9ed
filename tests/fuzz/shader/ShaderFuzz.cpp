// The first byte picks what the rest is. Bit 0 picks the stage. With bit 1
// clear, the bytes are a shader's source, compiled as the engine compiles
// its pixel and vertex stages (in the compiler process); a compiled shader's
// code is read back as the device reads it and its constants looked up.
// With bit 1 set, the bytes are the compiler process's reply, read as the
// game reads it: the one input the game takes from that process.
#include "Platform/D3D9/ShaderBlob.h"
#include "Platform/D3DX9/Buffer.h"
#include "Platform/D3DX9/CompileReply.h"
#include "Platform/D3DX9/ConstantTable.h"
#include "Platform/D3DX9/D3DX9.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct Stage
{
    const char* entry;
    const char* profile;
    d3d9::ShaderStage stage;
};
// The engine's entry points and profiles.
constexpr Stage kStages[] = {{"pixel_shader", "ps_2_0", d3d9::ShaderStage::Pixel},
                             {"vertex_shader", "vs_1_1", d3d9::ShaderStage::Vertex}};
constexpr uint8_t kReplyBit = 2;

// What the engine asks of a compiled stage's code and table.
void ReadBack(ID3DXBuffer* code, ID3DXConstantTable* table)
{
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

void CompileSource(const Stage& stage, const uint8_t* data, size_t size)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* table = nullptr;
    const HRESULT hr = D3DXCompileShader(reinterpret_cast<const char*>(data), UINT(size), nullptr, nullptr,
                                         stage.entry, stage.profile, D3DXSHADER_DEBUG, &code, &messages, &table);
    if (SUCCEEDED(hr))
        ReadBack(code, table);
    if (code)
        code->Release();
    if (messages)
        messages->Release();
    if (table)
        table->Release();
}

void ReadReply(const Stage& stage, const uint8_t* data, size_t size)
{
    auto compiled =
        d3dx9::DecodeCompileReply(std::string(reinterpret_cast<const char*>(data), size), stage.stage);
    if (!compiled || !compiled->ok)
        return;
    // As the compile call hands them to the engine.
    const std::vector<DWORD> words = d3d9::EncodeShaderBlob(compiled->blob);
    std::vector<uint8_t> bytes(words.size() * sizeof(DWORD));
    std::memcpy(bytes.data(), words.data(), bytes.size());
    ID3DXBuffer* code = new d3dx9::Buffer(std::move(bytes));
    ID3DXConstantTable* table = new d3dx9::ConstantTable(stage.stage, std::move(compiled->constants));
    ReadBack(code, table);
    code->Release();
    table->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Stage& stage = kStages[data[0] & 1];
    if (data[0] & kReplyBit)
        ReadReply(stage, data + 1, size - 1);
    else
        CompileSource(stage, data + 1, size - 1);
    return 0;
}
