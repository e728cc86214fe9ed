/*
 * Builds a vertex and a pixel shader from HLSL text with D3DX and keeps each stage's constant
 * table so that variables can be found by name. Create stores both sources, then compiles and
 * creates the vertex stage, and the pixel stage only if the vertex stage succeeded. Compile logs
 * the compiler's messages and records held-back or hung compiles on the render. A device reset or
 * deactivation marks all variables dirty. The destructor releases whichever shaders and tables
 * exist.
 */
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"

#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Shaders/DX9/ShaderVariableImplDX9.h"

namespace render
{
ShaderImplDX9::ShaderImplDX9(RenderDX9* render) : ShaderImpl(render), mRenderDX9(render) {}

ShaderImplDX9::~ShaderImplDX9()
{
    if (mVertexShader)
        mVertexShader->Release();
    if (mPixelShader)
        mPixelShader->Release();
    if (mVertexTable)
        mVertexTable->Release();
    if (mPixelTable)
        mPixelTable->Release();
}

HVResultEnum ShaderImplDX9::OnResetDevice()
{
    MarkAllDirty();
    return HV_OK;
}

HVResultEnum ShaderImplDX9::OnDeactivate()
{
    MarkAllDirty();
    return HV_OK;
}

ShaderScalarVariableImpl* ShaderImplDX9::CreateScalarVariable(const std::string& name, int table)
{
    // Table 0 selects the vertex table and any other value the pixel table; a stage that did not
    // compile has a null table, and so gives a null handle.
    ID3DXConstantTable* constants = table == 0 ? mVertexTable : mPixelTable;
    D3DXHANDLE handle = constants ? constants->GetConstantByName(nullptr, name.c_str()) : nullptr;
    // A missing constant is only logged: the variable is still made, holding a null handle.
    if (!handle)
        HV_LOG(L"Shader constant '%s' not found\n").SetStyle(base::LogBlockStyle::Block()) % base::Utf8ToWide(name);
    return new ShaderScalarVariableImplDX9(constants, handle, this, table, name);
}

ShaderTextureVariableImpl* ShaderImplDX9::CreateTextureVariable(const std::string& name)
{
    // Texture samplers are looked up only in the pixel table.
    if (!mPixelTable)
        return nullptr;
    D3DXHANDLE handle = mPixelTable->GetConstantByName(nullptr, name.c_str());
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    // A constant whose description cannot be read gives null, with no log entry.
    if (FAILED(mPixelTable->GetConstantDesc(handle, &desc, &count)))
        return nullptr;
    return new ShaderTextureVariableImplDX9(mPixelTable, handle, this, desc, name);
}

HVResultEnum ShaderImplDX9::Create(Render* render, const std::string& vertexSource, const std::string& pixelSource)
{
    if (!render)
        return HV_FAIL;
    mVertexSource = vertexSource;
    mPixelSource = pixelSource;
    // The vertex stage comes first; if it fails, the pixel stage is never compiled.
    const HVResultEnum result = CreateVertexShader();
    if (result != HV_OK)
        return result;
    return CreatePixelShader();
}

HVResultEnum ShaderImplDX9::Compile(const std::string& source, const char* entry, const char* profile,
                                    ID3DXBuffer** code, ID3DXConstantTable** table)
{
    ID3DXBuffer* messages = nullptr;
    const HRESULT hr = D3DXCompileShader(source.c_str(), UINT(source.size()), nullptr, nullptr, entry, profile,
                                         D3DXSHADER_DEBUG, code, &messages, table);
    std::wstring text;
    if (messages)
    {
        const char* bytes = static_cast<const char*>(messages->GetBufferPointer());
        // The buffer's size includes its terminating zeros, which are stripped before the text is
        // converted.
        std::string narrow(bytes, messages->GetBufferSize());
        while (!narrow.empty() && narrow.back() == '\0')
            narrow.pop_back();
        text = base::Utf8ToWide(narrow);
        messages->Release();
    }
    if (FAILED(hr))
    {
        *code = nullptr;
        HV_LOG(L"Shader entry '%s' does not compile:\n%s\n").SetStyle(base::LogBlockStyle::Block()) %
            base::Utf8ToWide(entry) % text;
        // Held-back sets a flag on the render; held-back and hung compiles are both counted as
        // given up.
        if (hr == D3DXERR_COMPILERHELDBACK)
            mRenderDX9->mShaderCompileHeldBack = true;
        if (hr == D3DXERR_COMPILERHELDBACK || hr == D3DXERR_COMPILERHUNG)
            ++mRenderDX9->mShaderCompilesGivenUp;
        return HV_FAIL;
    }
    if (messages)
        HV_LOG(L"%s\n").SetStyle(base::LogBlockStyle::Block()) % text; // the compiler's warnings
    return HV_OK;
}

HVResultEnum ShaderImplDX9::CreateVertexShader()
{
    ID3DXBuffer* code = nullptr;
    // The constant table is written straight into the member that CreateScalarVariable reads.
    if (Compile(mVertexSource, "vertex_shader", "vs_1_1", &code, &mVertexTable) != HV_OK)
        return HV_FAIL;
    const HRESULT hr = mRenderDX9->mDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                               &mVertexShader);
    // The code buffer is released whether or not the device accepted it.
    code->Release();
    if (FAILED(hr))
    {
        // Left null so that the destructor does not release it.
        mVertexShader = nullptr;
        return HV_FAIL;
    }
    return HV_OK;
}

HVResultEnum ShaderImplDX9::CreatePixelShader()
{
    ID3DXBuffer* code = nullptr;
    if (Compile(mPixelSource, "pixel_shader", "ps_2_0", &code, &mPixelTable) != HV_OK)
        return HV_FAIL;
    const HRESULT hr = mRenderDX9->mDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                                              &mPixelShader);
    code->Release();
    if (FAILED(hr))
    {
        mPixelShader = nullptr;
        return HV_FAIL;
    }
    return HV_OK;
}
} // namespace render
