/*
 * Tests for D3DXCompileShader, driven mostly by gtest parameter tables. Sources that should
 * compile must yield code, a constant table and no messages, and the decoded blob must show the
 * expected stage. Sources that should fail must yield E_FAIL, no code or table, and a
 * NUL-terminated message holding an expected fragment. Deeply nested sources within the bounds
 * must still compile, and constant-table lookups, descriptions and sampler register assignment are
 * checked. Each result lives in a Compiled local that releases its buffers, and the fixture's
 * TearDown then expects the d3d9 test support to report no live objects.
 */
#include "HostileShaders.h"
#include "support/HlslSamples.h"
#include "Platform/D3D9/ShaderBlob.h"
#include "Platform/D3D9/TestSupport.h"
#include "Platform/D3DX9/D3DX9.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// Holds one compile's HRESULT and its three out-pointers, and owns a reference to each one that is
// set. hr starts at E_FAIL, so a result that was never filled reads as a failure.
struct Compiled
{
    HRESULT hr = E_FAIL;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* table = nullptr;

    std::string Messages() const
    {
        // Reads the message buffer as a C string, which relies on its last byte being NUL
        // (CompileFails checks this); with no buffer the result is empty.
        return messages ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    }
    // Releases each non-null buffer, so a test that ends with all three unset releases nothing.
    ~Compiled()
    {
        if (code)
            code->Release();
        if (messages)
            messages->Release();
        if (table)
            table->Release();
    }
};

// Passes the length explicitly rather than relying on the terminator, so the empty case hands a
// zero-length source; no defines or include handler are given, and all four fields of out are
// overwritten.
void Compile(Compiled& out, const std::string& source, const char* entry, const char* profile)
{
    out.hr = D3DXCompileShader(source.c_str(), UINT(source.size()), nullptr, nullptr, entry,
                               profile, D3DXSHADER_DEBUG, &out.code, &out.messages, &out.table);
}

class CompileShader : public testing::Test
{
protected:
    // The Compiled locals of a test body are destroyed when the body returns, which is before this
    // check runs.
    void TearDown() override { EXPECT_EQ(d3d9test::LiveObjectCount(), 0); }
};

// vertex selects the entry "vertex_shader" with vs_1_1; otherwise "pixel_shader" with ps_2_0.
struct SourceCase
{
    const char* name;
    const char* source;
    bool vertex;
};

class CompilesCleanly : public CompileShader, public testing::WithParamInterface<SourceCase>
{
};

TEST_P(CompilesCleanly, GivesCodeTableAndNoMessages)
{
    const SourceCase& c = GetParam();
    {
        Compiled out;
        Compile(out, c.source, c.vertex ? "vertex_shader" : "pixel_shader",
                c.vertex ? "vs_1_1" : "ps_2_0");
        // The messages are streamed so that a failure shows the compiler's own explanation.
        ASSERT_EQ(out.hr, D3D_OK) << out.Messages();
        ASSERT_NE(out.code, nullptr);
        ASSERT_NE(out.table, nullptr);
        EXPECT_EQ(out.messages, nullptr) << out.Messages();
        d3d9::ShaderBlob blob;
        // Decodes the returned DWORD token stream; the stage read back must agree with the profile
        // that was asked for.
        ASSERT_TRUE(d3d9::DecodeShaderBlob(static_cast<const DWORD*>(out.code->GetBufferPointer()),
                                           blob));
        EXPECT_EQ(blob.stage, c.vertex ? d3d9::ShaderStage::Vertex : d3d9::ShaderStage::Pixel);
    }
}

// Each instance is named after its case name, so these names must be distinct and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    EngineStyle, CompilesCleanly,
    testing::Values(SourceCase{"GeomVs", hlsl::kGeomVs, true},
                    SourceCase{"GeomPs", hlsl::kGeomPs, false},
                    SourceCase{"TexturedVs", hlsl::kTexturedVs, true},
                    SourceCase{"TexturedMultPs", hlsl::kTexturedMultPs, false},
                    SourceCase{"TintVs", hlsl::kTintVs, true},
                    SourceCase{"TintPs", hlsl::kTintPs, false},
                    SourceCase{"EnemyPs", hlsl::kEnemyPs, false}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// messagePart is a substring the returned message must contain; the other fields are passed to
// Compile as they stand.
struct FailureCase
{
    std::string name;
    std::string source;
    const char* entry;
    const char* profile;
    const char* messagePart;
};

class CompileFails : public CompileShader, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(CompileFails, GivesMessagesButNoCodeOrTable)
{
    const FailureCase& c = GetParam();
    Compiled out;
    Compile(out, c.source, c.entry, c.profile);
    // Exactly E_FAIL is expected, not just any failing HRESULT.
    EXPECT_EQ(out.hr, E_FAIL);
    EXPECT_EQ(out.code, nullptr);
    EXPECT_EQ(out.table, nullptr);
    ASSERT_NE(out.messages, nullptr);
    const auto* text = static_cast<const char*>(out.messages->GetBufferPointer());
    // The final byte of the buffer must be NUL, so that Messages() never reads past what the
    // buffer holds.
    EXPECT_EQ(text[out.messages->GetBufferSize() - 1], '\0');
    EXPECT_THAT(out.Messages(), HasSubstr(c.messagePart));
}

// Line 7 follows a three-line sampler block: the rewrite must keep its lines.
const std::string kErrorOnLine7 = "texture g_MeshTexture;\n"
                                  "sampler TextureSampler = sampler_state\n"
                                  "{\n"
                                  "    Texture = <g_MeshTexture>;\n"
                                  "};\n"
                                  "float4 pixel_shader(float2 tex : TEXCOORD0) : COLOR0\n"
                                  "{ return tex2D(TextureSampler, tex) +* 2; }\n";

// A pixel shader whose one expression is the given text around "x".
std::string PixelShaderAround(const std::string& before, const std::string& after)
{
    return "float4 pixel_shader(float4 color : COLOR0) : COLOR0\n{\n    float x = color.r;\n    x = " +
           before + "x" + after + ";\n    return float4(x, x, x, 1);\n}\n";
}

// Repeat("(", 3) gives "((("; a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Declared here because the instantiation below calls it before its definition; kErrorOnLine7,
// defined earlier in this file, is initialized before that call.
std::vector<FailureCase> FailureCases();

INSTANTIATE_TEST_SUITE_P(
    Table, CompileFails, testing::ValuesIn(FailureCases()),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

std::vector<FailureCase> FailureCases()
{
    std::vector<FailureCase> cases = {
                    FailureCase{"ParenthesesNestedTooDeep", PixelShaderAround(Repeat("(", 5000), Repeat(")", 5000)),
                                "pixel_shader", "ps_2_0", "nested"},
                    FailureCase{"BracesNestedTooDeep",
                                "float4 pixel_shader() : COLOR0\n" + Repeat("{", 20000) + Repeat("}", 20000),
                                "pixel_shader", "ps_2_0", "line 2: brackets nested"},
                    FailureCase{"TextTooLong", hlsl::kGeomPs + std::string(100 * 1024, ' '), "pixel_shader",
                                "ps_2_0", "bytes"},
FailureCase{"SyntaxErrorNamesItsLine", kErrorOnLine7, "pixel_shader",
                                "ps_2_0", ":7:"},
                    FailureCase{"UnknownEntryPoint", hlsl::kGeomPs, "main", "ps_2_0", "main"},
                    FailureCase{"UnknownProfile", hlsl::kGeomPs, "pixel_shader", "gs_4_0",
                                "gs_4_0"},
                    FailureCase{"EmptyText", "", "pixel_shader", "ps_2_0", "empty"},
                    // Balanced texts the front end itself dies on: the compile
                    // fails and the caller goes on.
                    FailureCase{"DecrementOfANumberReturned",
                                "float4 pixel_shader() : COLOR0 { return 1--; }", "pixel_shader", "ps_2_0",
                                "the shader compiler crashed on this text"},
                    FailureCase{"DecrementOfNoVariableReturned", std::string("float r() { return f--; }\n") + hlsl::kGeomPs,
                                "pixel_shader", "ps_2_0", "the shader compiler crashed on this text"},
                    FailureCase{"MoreConstantsThanRegisters",
                                "float4 big[1000000000];\nfloat4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0 "
                                "{ return big[999999999] * uv.x; }\n",
                                "pixel_shader", "ps_2_0", "registers"},
                    FailureCase{"VertexShaderWithoutPosition", hlsl::kGeomPs, "pixel_shader",
                                "vs_1_1", "POSITION"},
                    // Texts cut short: the front end crashed on the first.
                    FailureCase{"CutAfterAReturn", " float r(){return f--", "r", "ps_2_0",
                                "line 1: '{' never closed"},
                    FailureCase{"CutInsideACall", std::string(hlsl::kGeomPs) + "\nfloat4 g() { return tex2D(",
                                "pixel_shader", "ps_2_0", "'(' never closed"},
                    FailureCase{"ClosesWhatNeverOpened", std::string(hlsl::kGeomPs) + "\n}", "pixel_shader",
                                "ps_2_0", "'}' closes no bracket"},
                    FailureCase{"ClosesTheWrongKind", PixelShaderAround("(", "]"), "pixel_shader", "ps_2_0",
                                "line 4: ']' closes '(' of line 4"},
                    FailureCase{"CutInAComment", std::string(hlsl::kGeomPs) + "/* a note\n", "pixel_shader",
                                "ps_2_0", "comment never closed"},
                    // The front end crashes on these: a postfix of a name never declared.
                    FailureCase{"PostfixOfAnUndeclaredName", "float r(){return f--}", "r", "ps_2_0",
                                "the shader compiler crashed on this text"},
                    FailureCase{"PostfixOfAnUndeclaredNameInACall", "float r()\n{ return g(f++) + 1; }", "r",
                                "ps_2_0", "the shader compiler crashed on this text"},
                    FailureCase{"CutAtTheTopLevel", "float4 x = f--", "x", "ps_2_0", "error"},
                    FailureCase{"CutInAnOperator", "float4 pixel_shader() : COLOR0 { return 1 + }", "pixel_shader",
                                "ps_2_0", "error"},
                    FailureCase{"CutInAString", std::string(hlsl::kGeomPs) + "\n#include \"a.h", "pixel_shader",
                                "ps_2_0", "string never closed"}};
    // Texts the front end crashes or hangs on: a failed compile, and the caller goes on.
    for (const auto& [name, source] : hostile::kCrashing)
        cases.push_back({std::string("Crashes") + name, source, "pixel_shader", "ps_2_0",
                         "the shader compiler crashed on this text"});
    // A text the front end hangs on must end as a failure whose message reports the time limit.
    cases.push_back({"HangsTheFrontEnd", hostile::DoublingCalls(), "pixel_shader", "ps_2_0", "took more than"});
    return cases;
}

// A source that must compile despite its depth; name becomes the test name.
struct DeepCase
{
    const char* name;
    std::string source;
};

class CompilesDeepText : public CompileShader, public testing::WithParamInterface<DeepCase>
{
};

// Chains the front end recurses through once per link; each of these
// overflowed an 8 MB stack when the compile ran on the caller's.
TEST_P(CompilesDeepText, WithinTheBounds)
{
    Compiled out;
    Compile(out, GetParam().source, "pixel_shader", "ps_2_0");
    // Only the first 400 characters of the messages are shown, which keeps the failure output
    // short for these very long texts.
    EXPECT_EQ(out.hr, D3D_OK) << out.Messages().substr(0, 400);
    EXPECT_NE(out.code, nullptr);
}

// Assignments turns into "x = x=x=…x;" with 20000 links. BracketsAtTheBound nests 250 parentheses
// and must compile, while the 5000 in ParenthesesNestedTooDeep must fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CompilesDeepText,
    testing::Values(DeepCase{"Assignments", PixelShaderAround(Repeat("x=", 20000), "")},
                    DeepCase{"Negations", PixelShaderAround(Repeat("- ", 30000), "")},
                    DeepCase{"BracketsAtTheBound", PixelShaderAround(Repeat("(", 250), Repeat(")", 250))},
                    // Names declared as a local, a parameter, or in a list; a swizzle.
                    DeepCase{"PostfixOfDeclaredNames",
                             "float4 pixel_shader(float4 color : COLOR0) : COLOR0\n{\n    float y, x = color.r;\n"
                             "    y = x++ + color.g-- + y--;\n    return float4(x, y, color.b++, 1);\n}\n"},
                    // Brackets in comments and strings are not the code's.
                    DeepCase{"BracketsInCommentsAndStrings",
                             "// ( [ {\n/* } ) */\n" + PixelShaderAround("( /* ( */ ", ") // ]\n") +
                                 "#pragma message \"(\\\")\"\n"}),
    [](const testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

TEST_F(CompileShader, WarningStillCompilesAndReturnsMessages)
{
    Compiled out;
    // The directive is not HLSL; the compile must still succeed, and the warning must come back
    // naming GL_FOO.
    Compile(out, std::string("#extension GL_FOO : warn\n") + hlsl::kGeomPs, "pixel_shader",
            "ps_2_0");
    ASSERT_EQ(out.hr, D3D_OK) << out.Messages();
    EXPECT_NE(out.code, nullptr);
    EXPECT_THAT(out.Messages(), HasSubstr("GL_FOO"));
}

// Compiles two shaders so that the lookups, and the handles passed from one table to the other,
// can be checked.
TEST_F(CompileShader, ConstantTableFindsNamesAndDescribesThem)
{
    Compiled vs, ps;
    Compile(vs, hlsl::kTexturedVs, "vertex_shader", "vs_1_1");
    Compile(ps, hlsl::kEnemyPs, "pixel_shader", "ps_2_0");
    ASSERT_EQ(vs.hr, D3D_OK);
    ASSERT_EQ(ps.hr, D3D_OK);

    D3DXHANDLE proj = vs.table->GetConstantByName(nullptr, "Proj");
    ASSERT_NE(proj, nullptr);
    EXPECT_EQ(vs.table->GetConstantByName(nullptr, "Nope"), nullptr);
    // A sampler that only the pixel shader declares is absent from the vertex shader's table.
    EXPECT_EQ(vs.table->GetConstantByName(nullptr, "TextureSampler"), nullptr);
    D3DXCONSTANT_DESC desc{};
    UINT count = 0;
    // Proj is a float4x4, so it spans four float4 registers starting at 0 and is described as a
    // column matrix.
    ASSERT_EQ(vs.table->GetConstantDesc(proj, &desc, &count), D3D_OK);
    EXPECT_STREQ(desc.Name, "Proj");
    EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4);
    EXPECT_EQ(desc.RegisterIndex, 0u);
    EXPECT_EQ(desc.RegisterCount, 4u);
    EXPECT_EQ(desc.Class, D3DXPC_MATRIX_COLUMNS);
    EXPECT_EQ(count, 1u);

    D3DXHANDLE sampler = ps.table->GetConstantByName(nullptr, "TextureSampler");
    ASSERT_NE(sampler, nullptr);
    ASSERT_EQ(ps.table->GetConstantDesc(sampler, &desc, &count), D3D_OK);
    EXPECT_EQ(desc.RegisterSet, D3DXRS_SAMPLER);
    EXPECT_EQ(desc.RegisterIndex, 0u);
    D3DXHANDLE color2 = ps.table->GetConstantByName(nullptr, "color2");
    ASSERT_NE(color2, nullptr);
    ASSERT_EQ(ps.table->GetConstantDesc(color2, &desc, &count), D3D_OK);
    EXPECT_EQ(desc.Class, D3DXPC_VECTOR);
    EXPECT_EQ(desc.Columns, 4u);

    // A handle of another table is unknown here.
    EXPECT_EQ(vs.table->GetConstantDesc(nullptr, &desc, &count), D3DERR_INVALIDCALL);
    // color2 belongs to the pixel shader's table, so the vertex table must reject it rather than
    // describe it.
    EXPECT_EQ(vs.table->GetConstantDesc(color2, &desc, &count), D3DERR_INVALIDCALL);
    const D3DXMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const D3DXVECTOR4 vector{1, 2, 3, 4};
    // Each setter is called with a null device and must return D3DERR_INVALIDCALL.
    EXPECT_EQ(vs.table->SetMatrix(nullptr, proj, &identity), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps.table->SetVector(nullptr, color2, &vector), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps.table->SetFloat(nullptr, color2, 1.0f), D3DERR_INVALIDCALL);
}

// A pixel shader with the given declarations, adding up the given terms.
std::string PixelShaderSumming(const std::string& declarations, const std::vector<std::string>& terms)
{
    // For declarations "float c0;\n" and terms {"c0"}, the body gets "    sum += c0;" between the
    // zeroed sum and the return.
    std::string text = declarations + "float4 pixel_shader() : COLOR0\n{\n    float4 sum = 0;\n";
    for (const std::string& term : terms)
        text += "    sum += " + term + ";\n";
    return text + "    return sum;\n}\n";
}

// Scalars pack four to a register: as many as the registers hold compile,
// and the compiler's own reply is never refused as damaged by the game.
TEST_F(CompileShader, AsManyScalarConstantsAsTheRegistersHoldCompile)
{
    struct Case
    {
        size_t scalars;
        const char* messagePart; // nullptr: compiles
    };
    // Four scalars fit in each constant register, so this is the largest count that must still
    // compile; one more must fail with the register message.
    const size_t registersHold = d3d9::kConstantRegisters * 4;
    for (const Case c : {Case{d3d9::kConstantRegisters + d3d9::kSamplerCount + 1, nullptr}, Case{registersHold, nullptr},
                         Case{registersHold + 1, "more than the stage's 256 registers hold"}})
    {
        SCOPED_TRACE(c.scalars);
        std::string declarations;
        std::vector<std::string> terms;
        // Each declared scalar is also summed, so none goes unused and every one must appear in
        // the table.
        for (size_t i = 0; i < c.scalars; ++i)
        {
            declarations += "float c" + std::to_string(i) + ";\n";
            terms.push_back("c" + std::to_string(i));
        }
        Compiled out;
        Compile(out, PixelShaderSumming(declarations, terms), "pixel_shader", "ps_2_0");
        if (c.messagePart)
        {
            EXPECT_EQ(out.hr, E_FAIL);
            EXPECT_THAT(out.Messages(), HasSubstr(c.messagePart));
            continue;
        }
        ASSERT_EQ(out.hr, D3D_OK) << out.Messages();
        // The last scalar declared, c{n-1}, must have a table entry, which shows the packing kept
        // them all.
        EXPECT_NE(out.table->GetConstantByName(nullptr, ("c" + std::to_string(c.scalars - 1)).c_str()), nullptr);
    }
}

// Every kind of constant the compiler makes is within the bounds the game
// holds its reply to.
TEST_F(CompileShader, EveryKindOfConstantPassesTheReplyBounds)
{
    // Covers scalars, vectors, matrices of both majors, arrays of scalars and matrices, bool, int,
    // a struct, and samplers with and without an explicit register.
    const std::string declarations = "float a; float2 b; float3 c; float4 d; float4x4 m; row_major float3x4 r;\n"
                                     "column_major float4x3 k; float e[3]; float2x2 n[2]; bool f; int i; float g;\n"
                                     "float3 h; float2 j; struct S { float4 x; float y; }; S s;\n"
                                     "sampler2D t0; sampler2D t1 : register(s5);\n";
    // Every declaration is used by some term, so each name looked up below has to be in the table.
    const std::vector<std::string> terms = {
        "a", "float4(b, c.x, d.y)", "mul(d, m)", "float4(mul(r, d), 0)", "float4(mul(d, k), 1)", "e[2]",
        "float4(n[1][0], n[0][1])", "f ? 1 : 0", "float(i)", "g", "float4(h, j.y)", "s.x + s.y",
        "tex2D(t0, b) + tex2D(t1, j)"};
    Compiled out;
    Compile(out, PixelShaderSumming(declarations, terms), "pixel_shader", "ps_2_0");
    ASSERT_EQ(out.hr, D3D_OK) << out.Messages();
    // The name is streamed so that a missing entry names itself.
    for (const char* name : {"a", "b", "c", "d", "m", "r", "k", "e", "n", "f", "i", "g", "h", "j", "s", "t0", "t1"})
        EXPECT_NE(out.table->GetConstantByName(nullptr, name), nullptr) << name;
}

struct SamplerCase
{
    const char* name;
    const char* declarations;
    UINT firstRegister;
    UINT secondRegister;
};

class SamplerRegisters : public CompileShader, public testing::WithParamInterface<SamplerCase>
{
};

TEST_P(SamplerRegisters, AreAssignedOrKept)
{
    const SamplerCase& c = GetParam();
    const std::string source =
        std::string(c.declarations) +
        "float4 pixel_shader(float2 tex : TEXCOORD0) : COLOR0\n"
        "{ return tex2D(First, tex) + tex2D(Second, tex); }\n";
    Compiled out;
    Compile(out, source, "pixel_shader", "ps_2_0");
    ASSERT_EQ(out.hr, D3D_OK) << out.Messages();
    D3DXCONSTANT_DESC desc{};
    // nullptr is passed for the count; only the description is read.
    ASSERT_EQ(out.table->GetConstantDesc(out.table->GetConstantByName(nullptr, "First"), &desc,
                                         nullptr),
              D3D_OK);
    EXPECT_EQ(desc.RegisterIndex, c.firstRegister);
    ASSERT_EQ(out.table->GetConstantDesc(out.table->GetConstantByName(nullptr, "Second"), &desc,
                                         nullptr),
              D3D_OK);
    EXPECT_EQ(desc.RegisterIndex, c.secondRegister);
}

// Explicit registers are kept and the other samplers take the lowest free one. In ExplicitKept,
// First holds s1 and Second takes 0. In ExplicitZeroKept, Second is declared first but takes 1,
// because First holds s0. In SamplerStateWithRegister, s2 is kept and Second takes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SamplerRegisters,
    testing::Values(SamplerCase{"InDeclarationOrder", "sampler2D First;\nsampler2D Second;\n", 0, 1},
                    SamplerCase{"ExplicitKept",
                                "sampler2D First : register(s1);\nsampler2D Second;\n", 1, 0},
                    SamplerCase{"ExplicitZeroKept",
                                "sampler2D Second;\nsampler2D First : register(s0);\n", 0, 1},
                    SamplerCase{"SamplerStateWithRegister",
                                "texture T;\nsampler First : register(s2) = sampler_state\n"
                                "{ Texture = <T>; };\nsampler2D Second;\n",
                                2, 0}),
    [](const testing::TestParamInfo<SamplerCase>& info) { return std::string(info.param.name); });

} // namespace
