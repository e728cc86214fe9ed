#include "Platform/D3DX9/CompileReply.h"
#include "Platform/D3DX9/CompilerLimits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The constant block is 32 bytes, or two registers of 16. color2 is in register 1 at byteOffset 16
// with 16 bytes (four columns × 4), so it ends exactly at 32. TextureSampler uses sampler register
// 3, which matches samplerRegisters {0, 3}.
d3dx9::CompiledShader Sample()
{
    d3dx9::CompiledShader compiled;
    compiled.ok = true;
    compiled.messages = "warning: something\n";
    compiled.blob.stage = d3d9::ShaderStage::Pixel;
    compiled.blob.glsl = "void main() {}\n";
    compiled.blob.constantBytes = 32;
    compiled.blob.samplerRegisters = {0, 3};
    d3dx9::ShaderConstant color;
    color.name = "color2";
    color.parameterClass = D3DXPC_VECTOR;
    color.columns = 4;
    color.byteOffset = 16;
    color.registerIndex = 1;
    color.bytes = 16;
    d3dx9::ShaderConstant sampler;
    sampler.name = "TextureSampler";
    sampler.registerSet = D3DXRS_SAMPLER;
    sampler.parameterClass = D3DXPC_OBJECT;
    sampler.type = D3DXPT_SAMPLER2D;
    sampler.registerIndex = 3;
    compiled.constants = {color, sampler};
    return compiled;
}

TEST(CompileReply, RoundTripsAWholeReply)
{
    const d3dx9::CompiledShader sample = Sample();
    // Decoded for the same stage that Sample encodes.
    const auto decoded = d3dx9::DecodeCompileReply(d3dx9::EncodeCompileReply(sample), d3d9::ShaderStage::Pixel);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->ok);
    EXPECT_EQ(decoded->messages, sample.messages);
    EXPECT_EQ(decoded->blob.glsl, sample.blob.glsl);
    EXPECT_EQ(decoded->blob.constantBytes, 32u);
    EXPECT_EQ(decoded->blob.samplerRegisters, sample.blob.samplerRegisters);
    ASSERT_EQ(decoded->constants.size(), 2u);
    EXPECT_EQ(decoded->constants[1].name, "TextureSampler");
    EXPECT_EQ(decoded->constants[1].registerSet, D3DXRS_SAMPLER);
    EXPECT_EQ(decoded->constants[0].columns, 4u);

    // Only messages is set, and ok keeps its default; the reply must round-trip as not ok when
    // decoded for the vertex stage.
    d3dx9::CompiledShader failed;
    failed.messages = "error: no\n";
    const auto decodedFailure =
        d3dx9::DecodeCompileReply(d3dx9::EncodeCompileReply(failed), d3d9::ShaderStage::Vertex);
    ASSERT_TRUE(decodedFailure);
    EXPECT_FALSE(decodedFailure->ok);
    EXPECT_EQ(decodedFailure->messages, "error: no\n");
}

TEST(CompileReply, RefusesEveryCutAndAnythingAfterTheEnd)
{
    const std::string whole = d3dx9::EncodeCompileReply(Sample());
    // Every prefix, from empty to one byte short, must be refused, and one trailing byte past the
    // end is refused too.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(d3dx9::DecodeCompileReply(whole.substr(0, size), d3d9::ShaderStage::Pixel)) << size;
    EXPECT_FALSE(d3dx9::DecodeCompileReply(whole + '\0', d3d9::ShaderStage::Pixel));
}

struct DamageCase
{
    const char* name;
    std::function<void(d3dx9::CompiledShader&)> damage;
    // Defaults to Pixel, the stage Sample encodes; only OtherStage changes it.
    d3d9::ShaderStage askedFor = d3d9::ShaderStage::Pixel;
};

class CompileReplyDamaged : public testing::TestWithParam<DamageCase>
{
};

// Values no compile makes, each of which the game would index or size by.
TEST_P(CompileReplyDamaged, IsRefused)
{
    d3dx9::CompiledShader compiled = Sample();
    // The damage edits a valid sample, so each refusal comes from that edit alone.
    GetParam().damage(compiled);
    EXPECT_FALSE(d3dx9::DecodeCompileReply(d3dx9::EncodeCompileReply(compiled), GetParam().askedFor));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompileReplyDamaged,
    testing::Values(
        DamageCase{"OtherStage", [](d3dx9::CompiledShader&) {}, d3d9::ShaderStage::Vertex},
        DamageCase{"SamplerRegisterPastTheLast", [](d3dx9::CompiledShader& c) { c.blob.samplerRegisters[1] = 16; }},
        DamageCase{"MoreSamplersThanTheDeviceHas",
                   [](d3dx9::CompiledShader& c) { c.blob.samplerRegisters.assign(17, 0); }},
        DamageCase{"ConstantsBeyondTheRegisters", [](d3dx9::CompiledShader& c) { c.blob.constantBytes = 4097; }},
        DamageCase{"ConstantPastTheLastRegister",
                   [](d3dx9::CompiledShader& c) {
                       // A count of 2 from register 255 covers registers 255 and 256, which the
                       // case expects to lie past the last register.
                       c.constants[0].registerIndex = 255;
                       c.constants[0].registerCount = 2;
                   }},
        DamageCase{"RegisterCountThatWraps",
                   [](d3dx9::CompiledShader& c) { c.constants[0].registerCount = 0xFFFFFFFFu; }},
        DamageCase{"SamplerConstantPastTheLast", [](d3dx9::CompiledShader& c) { c.constants[1].registerIndex = 16; }},
        DamageCase{"UnknownRegisterSet",
                   [](d3dx9::CompiledShader& c) { c.constants[0].registerSet = D3DXREGISTER_SET(9); }},
        DamageCase{"UnknownType", [](d3dx9::CompiledShader& c) { c.constants[0].type = D3DXPARAMETER_TYPE(7); }},
        DamageCase{"MoreConstantsThanRegistersHold",
                   [](d3dx9::CompiledShader& c) { c.constants.resize(d3dx9::kMaxShaderConstants + 1); }},
        // Each field the table sizes or places a write by, past the registers.
        DamageCase{"ColumnsPastARegister", [](d3dx9::CompiledShader& c) { c.constants[0].columns = 64; }},
        DamageCase{"NoColumns", [](d3dx9::CompiledShader& c) { c.constants[0].columns = 0; }},
        DamageCase{"MatrixRowsPastARegister",
                   [](d3dx9::CompiledShader& c) {
                       // A column-major matrix of five rows gives each column more than the four
                       // floats a register holds.
                       c.constants[0].parameterClass = D3DXPC_MATRIX_COLUMNS;
                       c.constants[0].rows = 5;
                   }},
        DamageCase{"MatrixSpanningMoreRegistersThanItHas",
                   [](d3dx9::CompiledShader& c) {
                       // A four-row row-major matrix needs four registers, but the constant keeps
                       // the 16 bytes of one register.
                       c.constants[0].parameterClass = D3DXPC_MATRIX_ROWS;
                       c.constants[0].rows = 4;
                   }},
        DamageCase{"NoElements", [](d3dx9::CompiledShader& c) { c.constants[0].elements = 0; }},
        DamageCase{"MoreElementsThanRegisters", [](d3dx9::CompiledShader& c) { c.constants[0].elements = 0x10000000; }},
        DamageCase{"NoRegisters", [](d3dx9::CompiledShader& c) { c.constants[0].registerCount = 0; }},
        DamageCase{"OffsetFarPastTheRegisters", [](d3dx9::CompiledShader& c) { c.constants[0].byteOffset = 0xF0000000u; }},
        DamageCase{"OffsetInAnotherRegister", [](d3dx9::CompiledShader& c) { c.constants[0].byteOffset = 0; }},
        DamageCase{"OffsetBetweenScalars", [](d3dx9::CompiledShader& c) { c.constants[0].byteOffset = 18; }},
        DamageCase{"VectorRunningIntoTheNextRegister",
                   [](d3dx9::CompiledShader& c) { c.constants[0].byteOffset = 20; }},
        DamageCase{"BytesPastTheBlock", [](d3dx9::CompiledShader& c) { c.constants[0].bytes = 32; }},
        DamageCase{"BytesThatWrap", [](d3dx9::CompiledShader& c) { c.constants[0].bytes = 0xFFFFFFF0u; }},
        DamageCase{"SamplerWithBytes", [](d3dx9::CompiledShader& c) { c.constants[1].bytes = 16; }},
        DamageCase{"SamplerElementsPastTheLast", [](d3dx9::CompiledShader& c) { c.constants[1].elements = 17; }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Lengths and counts larger than the bytes that follow.
TEST(CompileReply, RefusesLengthsPastTheEnd)
{
    // The message "warning: something\n" is 19 bytes long, which places the stage field and the
    // GLSL length after it.
    const std::string whole = d3dx9::EncodeCompileReply(Sample());
    // magic(5) ok(4) messages length at 9; stage at 9+4+19, glsl length after it.
    for (size_t at : {size_t(9), size_t(9 + 4 + 19 + 4)})
    {
        std::string damaged = whole;
        // Four 0xFF bytes make the largest 32-bit length, far past the bytes that remain.
        std::memset(&damaged[at], 0xFF, 4);
        EXPECT_FALSE(d3dx9::DecodeCompileReply(damaged, d3d9::ShaderStage::Pixel)) << at;
    }
    EXPECT_FALSE(d3dx9::DecodeCompileReply(std::string("HVSC1\x02\0\0\0\0\0\0\0", 13), d3d9::ShaderStage::Pixel));
    // A reply of kMaxReplyBytes + 1 bytes, the smallest size over the limit, must be refused.
    EXPECT_FALSE(d3dx9::DecodeCompileReply(std::string(d3dx9::kMaxReplyBytes + 1, 'x'), d3d9::ShaderStage::Pixel));
}

} // namespace
