/*
 * Shader is a resource wrapping a ShaderImpl. DoLoad reads the files "<name>VS.hlsl" and
 * "<name>PS.hlsl", has the render build the implementation, then binds the projection matrix
 * variable. DoUnLoad deletes the implementation and drops the variable pointer into it. A
 * default-constructed shader needs SetRender before it can load.
 */
#include "Core/Render/Shaders/Shader.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/LogMessage.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shaders/ShaderImpl.h"
#include "Core/Resource/ResourceManager.h"

namespace render
{
Shader::Shader() = default;

Shader::Shader(Render* render, ShaderImpl* impl) : mRender(render), mImpl(impl)
{
    // The implementation exists already, so loading only marks it loaded.
    Load();
}

Shader::~Shader() { delete mImpl; }

HVResultEnum Shader::Release() { return resource::ResourceManager::Instance()->Remove<Shader>(this); }

HVResultEnum Shader::DoLoad()
{
    // A shader given its implementation at construction returns here, before BindVariables, so its
    // projection is never bound.
    if (mImpl)
        return HV_OK;
    if (!mRender)
        return HV_FAIL;
    const std::wstring pixelFile = GetName() + L"PS.hlsl";
    const std::wstring vertexFile = GetName() + L"VS.hlsl";
    const std::string pixel = base::ReadTextFile(pixelFile, file::DataKind::Shader);
    const std::string vertex = base::ReadTextFile(vertexFile, file::DataKind::Shader);
    const HVResultEnum result = mRender->CreateShaderImpl(vertex, pixel, &mImpl);
    if (result != HV_OK)
    {
        // The compiler's messages carry no file name; name the files here.
        HV_LOG(L"Shader not made from '%s' and '%s': one is missing or does not compile.\n")
                .SetStyle(base::LogBlockStyle::Block()) %
            vertexFile % pixelFile;
        return result;
    }
    return BindVariables();
}

HVResultEnum Shader::DoUnLoad()
{
    delete mImpl;
    mImpl = nullptr;
    // The variable lived inside the deleted implementation.
    mProjection = nullptr;
    return HV_OK;
}

HVResultEnum Shader::BindVariables() { return mImpl->AddMatrixVariable(mProjectionName, 0, &mProjection); }

HVResultEnum Shader::SetRender(Render* render)
{
    if (!render)
        return HV_FAIL;
    mRender = render;
    return HV_OK;
}

void Shader::SetProjection(const math::Matrix4* projection)
{
    // Ignored until the projection is bound, and again after unload.
    if (mProjection)
        mProjection->Set(projection);
}
} // namespace render
