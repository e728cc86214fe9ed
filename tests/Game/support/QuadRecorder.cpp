/*
 * Turns each frame's replayed draws into RecordedQuad values. The recorder remembers the state set
 * on the recording back end (vertex format, buffers, shader, blend, scissor) and, at each indexed
 * draw, reads the quads back out of the bound memory buffers. Shaders it creates give out scalar
 * and sampler variables that report straight to the recorder, so vectors are kept by name and
 * textures by shader, at full precision. Begin clears the quads and calls and starts a frame. End
 * ends it, clears again and replays, so only what the replay draws is returned. Record wraps a
 * draw callback between the two.
 */
#include "QuadRecorder.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Vertices.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>

namespace gametest
{
namespace
{
// Added back to every corner, so a vertex stored at 99.5 records as 100.
constexpr float kHalfPixel = 0.5f;
// Only indexed draws of this primitive type are split into quads; any other type is counted in
// mOtherDraws.
constexpr int32_t kTriangleList = 3;
constexpr uint32_t kVerticesPerQuad = 4;
constexpr uint32_t kIndicesPerQuad = 6;

// Passes every vector-like value to the recorder as a Point4 under its variable name. A Vector3
// gets w 1, a Point2 gets z 0 and w 1, and a float f becomes (f, 0, 0, 0); matrices are accepted
// and dropped.
class ExactScalar : public render::ShaderScalarVariableImpl
{
public:
    ExactScalar(QuadRecorder* recorder, std::string name) : mRecorder(recorder), mName(std::move(name)) {}
    HVResultEnum SetMatrix(const math::Matrix4*) override { return HV_OK; }
    HVResultEnum SetVector(const math::Point4& v) override
    {
        mRecorder->OnVector(mName, v);
        return HV_OK;
    }
    HVResultEnum SetVector(const math::Vector3& v) override { return SetVector(math::Point4(v.x, v.y, v.z, 1)); }
    HVResultEnum SetVector(const render::Point2& v) override { return SetVector(math::Point4(v.x, v.y, 0, 1)); }
    HVResultEnum SetFloat(float f) override { return SetVector(math::Point4(f, 0, 0, 0)); }

private:
    QuadRecorder* mRecorder;
    std::string mName;
};

// Reports textures keyed by the owning shader, so whatever any of that shader's samplers was given
// last replaces the earlier texture.
class ExactSampler : public render::ShaderTextureVariableImpl
{
public:
    ExactSampler(QuadRecorder* recorder, render::ShaderImpl* shader) : mRecorder(recorder), mShader(shader) {}
    HVResultEnum SetTexture(render::Texture* texture) override
    {
        mRecorder->OnTexture(mShader, texture);
        return HV_OK;
    }

private:
    QuadRecorder* mRecorder;
    render::ShaderImpl* mShader;
};

class ExactShaderImpl : public rendertest::FakeShaderImpl
{
public:
    ExactShaderImpl(QuadRecorder* recorder, std::string name)
        : FakeShaderImpl(recorder, std::move(name)), mQuads(recorder)
    {
    }
    render::ShaderScalarVariableImpl* CreateScalarVariable(const std::string& name, int) override
    {
        // Each scalar keeps its own name, which becomes the key in RecordedQuad::variables.
        return new ExactScalar(mQuads, name);
    }
    render::ShaderTextureVariableImpl* CreateTextureVariable(const std::string&) override
    {
        return new ExactSampler(mQuads, this);
    }

private:
    QuadRecorder* mQuads;
};

float Distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }
} // namespace

// Corners are 0 to 1 for width and 1 to 2 for height, measured as distances so a rotated quad
// keeps its side lengths; corners (0,0) and (3,4) give a width of 5.
float RecordedQuad::Width() const { return Distance(x[0], y[0], x[1], y[1]); }
float RecordedQuad::Height() const { return Distance(x[1], y[1], x[2], y[2]); }

const render::Texture* TextureOf(const render::Image* image) { return image ? image->GetTexture() : nullptr; }

// The vertex shader string becomes the shader name recorded on quads; the pixel shader string is
// not kept.
HVResultEnum QuadRecorder::CreateShaderImpl(const std::string& vs, const std::string&, render::ShaderImpl** out)
{
    *out = new ExactShaderImpl(this, vs);
    return HV_OK;
}

HVResultEnum QuadRecorder::DoSetVertexFormat(int32_t id)
{
    // Each setter below stores the state it is given for DoDrawIndexedPrimitive, then still passes
    // it to the back end so its log stays complete.
    mFormat = id;
    return RecordingRender::DoSetVertexFormat(id);
}

HVResultEnum QuadRecorder::DoSetVertexBuffer(render::VertexBufferImpl* buffer)
{
    mVertexBuffer = buffer;
    return RecordingRender::DoSetVertexBuffer(buffer);
}

HVResultEnum QuadRecorder::DoSetIndexBuffer(render::IndexBufferImpl* buffer)
{
    mIndexBuffer = buffer;
    return RecordingRender::DoSetIndexBuffer(buffer);
}

HVResultEnum QuadRecorder::DoSetShader(render::ShaderImpl* shader)
{
    mShader = shader;
    return RecordingRender::DoSetShader(shader);
}

HVResultEnum QuadRecorder::DoSetBlendMode(int32_t mode)
{
    mBlend = mode;
    return RecordingRender::DoSetBlendMode(mode);
}

HVResultEnum QuadRecorder::DoEnableScissor(bool enable)
{
    mScissorOn = enable;
    return RecordingRender::DoEnableScissor(enable);
}

HVResultEnum QuadRecorder::DoSetScissorRect(const uint32_t rect[4])
{
    for (int i = 0; i < 4; ++i)
        mScissor[i] = float(rect[i]);
    return RecordingRender::DoSetScissorRect(rect);
}

// A variable set twice before a draw keeps only its last value.
void QuadRecorder::OnVector(const std::string& name, const math::Point4& value) { mChangedVariables[name] = value; }

void QuadRecorder::OnTexture(render::ShaderImpl* shader, render::Texture* texture) { mTextures[shader] = texture; }

HVResultEnum QuadRecorder::DoDrawIndexedPrimitive(int32_t type, uint32_t size, uint32_t start, uint32_t count,
                                                  uint32_t min, uint32_t vcount)
{
    // The back end runs first, so its log holds every draw whether or not quads are read from it.
    const HVResultEnum result = RecordingRender::DoDrawIndexedPrimitive(type, size, start, count, min, vcount);
    auto* vertices = dynamic_cast<rendertest::MemoryVertexBuffer*>(mVertexBuffer);
    auto* indices = dynamic_cast<rendertest::MemoryIndexBuffer*>(mIndexBuffer);
    // Other draws also drop the pending variables, so they cannot attach to a quad of a later
    // draw.
    if (type != kTriangleList || mFormat != render::SVertex2D::Format.mId || !vertices || !indices)
    {
        ++mOtherDraws;
        mChangedVariables.clear();
        return result;
    }
    // Both counts come from the buffers' byte sizes; the checks below keep every read inside them.
    const auto* v = reinterpret_cast<const render::SVertex2D*>(vertices->mMemory.data());
    const size_t vertexCount = vertices->mMemory.size() / sizeof(render::SVertex2D);
    const auto* index = reinterpret_cast<const uint16_t*>(indices->mMemory.data());
    const size_t indexCount = indices->mMemory.size() / sizeof(uint16_t);
    // Two triangles per quad over four vertices in a row.
    for (uint32_t quad = 0; quad * 2 < count; ++quad)
    {
        // `count` is in triangles and each quad takes six indices from `start`. With start 0 and
        // count 4, quad 0 reads indices 0 to 5 and quad 1 reads indices 6 to 11.
        const size_t firstIndex = start + size_t(quad) * kIndicesPerQuad;
        if (firstIndex + kIndicesPerQuad > indexCount)
            break;
        // The lowest of the six indices is taken as the first of four consecutive corners: indices
        // 8, 9, 10, 8, 10, 11 give base 8 and corners 8 to 11.
        uint16_t base = index[firstIndex];
        for (uint32_t i = 1; i < kIndicesPerQuad; ++i)
            base = std::min(base, index[firstIndex + i]);
        if (size_t(base) + kVerticesPerQuad > vertexCount)
            break;
        RecordedQuad q;
        // A shader that never had a texture set gives a null texture.
        const auto texture = mTextures.find(mShader);
        q.texture = texture == mTextures.end() ? nullptr : texture->second;
        for (uint32_t c = 0; c < kVerticesPerQuad; ++c)
        {
            const render::SVertex2D& corner = v[base + c];
            q.x[c] = corner.x + kHalfPixel;
            q.y[c] = corner.y + kHalfPixel;
            q.u[c] = corner.u;
            q.v[c] = corner.v;
        }
        // Only corner 0's colour is kept. 0x80FF0000 unpacks to r 1, g 0, b 0 and a 128/255, about
        // 0.502.
        q.argb = v[base].diffuse;
        q.color[0] = float((q.argb >> 16) & 0xFF) / 255.0f;
        q.color[1] = float((q.argb >> 8) & 0xFF) / 255.0f;
        q.color[2] = float(q.argb & 0xFF) / 255.0f;
        q.color[3] = float((q.argb >> 24) & 0xFF) / 255.0f;
        q.blend = mBlend;
        q.clipped = mScissorOn;
        std::copy(std::begin(mScissor), std::end(mScissor), std::begin(q.clip));
        if (auto* shader = dynamic_cast<rendertest::FakeShaderImpl*>(mShader))
            q.shader = shader->mName;
        // The variables belong to the first quad of the draw they preceded.
        q.variables = std::move(mChangedVariables);
        // Cleared after the move so the draw's later quads get an empty map.
        mChangedVariables.clear();
        mQuads.push_back(std::move(q));
    }
    return result;
}

HVResultEnum QuadRecorder::Begin()
{
    mQuads.clear();
    mCalls.clear();
    return BeginFrame();
}

std::vector<RecordedQuad> QuadRecorder::End()
{
    // The second clear drops anything gathered while the frame was being built, so mQuads holds
    // only what ExecuteCommands replays.
    EndFrame();
    mQuads.clear();
    mCalls.clear();
    ExecuteCommands();
    return mQuads;
}

std::vector<RecordedQuad> QuadRecorder::Record(const std::function<void(render::Graphics*)>& draw)
{
    Begin();
    {
        // The context is scoped to end before End is called.
        render::Graphics graphics(this);
        draw(&graphics);
    }
    return End();
}
} // namespace gametest
