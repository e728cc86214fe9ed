/*
 * Writes a compile result as bytes and reads such bytes back, checking each field. The layout is a
 * magic tag, an ok word and the messages, then, on success only, the stage, the GLSL, the constant
 * block size, the sampler registers and the constants, each constant a name followed by ten words.
 * Words are 32-bit little-endian, and texts are a word of length followed by their bytes. Decoding
 * fails unless the whole input is consumed and every value fits the stage's registers.
 */
#include "Platform/D3DX9/CompileReply.h"

#include "Platform/D3DX9/CompilerLimits.h"

#include <cstdint>

namespace d3dx9 {

namespace {

constexpr char kMagic[] = "HVSC1";
// Excludes the literal's terminating NUL, so the tag is five bytes with no terminator.
constexpr size_t kMagicBytes = sizeof(kMagic) - 1;
constexpr uint32_t kRegisterBytes = 16; // one float4
constexpr uint32_t kScalarBytes = 4;
// A vector or a matrix's row or column fills at most one register.
constexpr uint32_t kMaxVectorWidth = kRegisterBytes / kScalarBytes;

// Low byte first: 0x01020304 is written as 04 03 02 01.
void PutWord(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// No terminator is written; the length word alone bounds the text.
void PutText(std::string& out, const std::string& text)
{
    PutWord(out, uint32_t(text.size()));
    out += text;
}

class Reader
{
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    // Fails when fewer than four bytes remain; at_ never passes the size, so the subtraction
    // cannot wrap.
    bool Word(uint32_t& value)
    {
        if (bytes_.size() - at_ < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t size = 0;
        // The length is checked against the bytes left before anything is copied.
        if (!Word(size) || size > bytes_.size() - at_)
            return false;
        text.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    // Must be the first read: it places the position just past the tag. An input shorter than the
    // tag fails the compare.
    bool Magic()
    {
        if (bytes_.compare(0, kMagicBytes, kMagic) != 0)
            return false;
        at_ = kMagicBytes;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    // A reference only: the string must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
};

// Whether the constant's fields describe registers of its stage: the table
// sizes its writes by rows and columns and places them by the offset.
bool WithinRegisters(const ShaderConstant& c, uint32_t constantBytes)
{
    const bool sampler = c.registerSet == D3DXRS_SAMPLER;
    // Samplers and constants are checked against their own register counts.
    const uint32_t registers = sampler ? d3d9::kSamplerCount : d3d9::kConstantRegisters;
    // Written as a subtraction so index plus count cannot overflow; the index is already known to
    // be in range.
    if (c.registerIndex >= registers || c.registerCount < 1 || c.registerCount > registers - c.registerIndex)
        return false;
    if (c.rows < 1 || c.rows > kMaxVectorWidth || c.columns < 1 || c.columns > kMaxVectorWidth ||
        c.elements < 1 || c.elements > registers)
        return false;
    // A sampler is a register of its own, with no bytes in the block.
    if (sampler)
        return c.byteOffset == 0 && c.bytes == 0;
    // The offset must be scalar-aligned and lie in the register named by registerIndex (register 2
    // means bytes 32 to 47), and the byte range must fit the block without overflowing.
    if (c.byteOffset % kScalarBytes != 0 || c.byteOffset / kRegisterBytes != c.registerIndex ||
        c.bytes > constantBytes || c.byteOffset > constantBytes - c.bytes)
        return false;
    // One element of a matrix spans a register per row (per column when
    // column-major), each as wide as a column (a row); anything else one.
    const bool matrix = c.parameterClass == D3DXPC_MATRIX_ROWS || c.parameterClass == D3DXPC_MATRIX_COLUMNS;
    const bool columnMajor = c.parameterClass == D3DXPC_MATRIX_COLUMNS;
    // A row-major 4x3 matrix spans 4 registers, each 3 scalars wide; stored column-major, it spans
    // 3 registers, each 4 wide.
    const uint32_t span = !matrix ? 1 : columnMajor ? c.columns : c.rows;
    const uint32_t width = columnMajor ? c.rows : c.columns;
    // A float2 at offset 40 uses bytes 8 to 16 of its register and fits, while a float3 there
    // reaches 20 and fails. Two row-major 4x4 matrices need at least 8 registers.
    return c.byteOffset % kRegisterBytes + width * kScalarBytes <= kRegisterBytes &&
           c.elements * span <= c.registerCount;
}

bool ReadConstant(Reader& in, ShaderConstant& c, uint32_t constantBytes)
{
    uint32_t set = 0, parameterClass = 0, type = 0;
    if (!in.Text(c.name) || !in.Word(set) || !in.Word(parameterClass) || !in.Word(type) || !in.Word(c.rows) ||
        !in.Word(c.columns) || !in.Word(c.elements) || !in.Word(c.byteOffset) || !in.Word(c.registerIndex) ||
        !in.Word(c.registerCount) || !in.Word(c.bytes))
        return false;
    // Only the kinds the compiler makes.
    if (set > D3DXRS_SAMPLER || parameterClass > D3DXPC_STRUCT ||
        (type != D3DXPT_BOOL && type != D3DXPT_INT && type != D3DXPT_FLOAT && type != D3DXPT_SAMPLER2D))
        return false;
    // The enums are cast only after their ranges are checked.
    c.registerSet = D3DXREGISTER_SET(set);
    c.parameterClass = D3DXPARAMETER_CLASS(parameterClass);
    c.type = D3DXPARAMETER_TYPE(type);
    return WithinRegisters(c, constantBytes);
}

} // namespace

std::string EncodeCompileReply(const CompiledShader& compiled)
{
    std::string out(kMagic, kMagicBytes);
    PutWord(out, compiled.ok ? 1 : 0);
    PutText(out, compiled.messages);
    // A failure reply ends after the messages.
    if (!compiled.ok)
        return out;
    const d3d9::ShaderBlob& blob = compiled.blob;
    PutWord(out, uint32_t(blob.stage));
    PutText(out, blob.glsl);
    PutWord(out, blob.constantBytes);
    PutWord(out, uint32_t(blob.samplerRegisters.size()));
    for (uint32_t reg : blob.samplerRegisters)
        PutWord(out, reg);
    PutWord(out, uint32_t(compiled.constants.size()));
    for (const ShaderConstant& c : compiled.constants)
    {
        PutText(out, c.name);
        for (uint32_t word : {uint32_t(c.registerSet), uint32_t(c.parameterClass), uint32_t(c.type), c.rows,
                              c.columns, c.elements, c.byteOffset, c.registerIndex, c.registerCount, c.bytes})
            PutWord(out, word);
    }
    return out;
}

std::optional<CompiledShader> DecodeCompileReply(const std::string& bytes, d3d9::ShaderStage stage)
{
    // The size is bounded before anything is parsed.
    if (bytes.size() > kMaxReplyBytes)
        return std::nullopt;
    Reader in(bytes);
    CompiledShader out;
    uint32_t ok = 0;
    // The ok word must be exactly 0 or 1.
    if (!in.Magic() || !in.Word(ok) || ok > 1 || !in.Text(out.messages))
        return std::nullopt;
    out.ok = ok == 1;
    // Bytes left after a failure reply make the whole reply invalid.
    if (!out.ok)
        return in.AtEnd() ? std::optional(std::move(out)) : std::nullopt;

    uint32_t replyStage = 0, samplers = 0, constants = 0;
    // A reply for another stage than the one asked for is refused, as is any sampler count above
    // the device's samplers.
    if (!in.Word(replyStage) || replyStage != uint32_t(stage) || !in.Text(out.blob.glsl) ||
        !in.Word(out.blob.constantBytes) || !in.Word(samplers) || samplers > d3d9::kSamplerCount)
        return std::nullopt;
    // The device holds a stage's constants in its registers.
    if (out.blob.constantBytes > d3d9::kConstantRegisters * kRegisterBytes)
        return std::nullopt;
    // The stage is taken from the argument, which the reply was just checked against.
    out.blob.stage = stage;
    for (uint32_t i = 0; i < samplers; ++i)
    {
        uint32_t reg = 0;
        if (!in.Word(reg) || reg >= d3d9::kSamplerCount)
            return std::nullopt;
        out.blob.samplerRegisters.push_back(reg);
    }
    // The count is bounded before resize, so a large count cannot cause a large allocation.
    if (!in.Word(constants) || constants > kMaxShaderConstants)
        return std::nullopt;
    out.constants.resize(constants);
    for (ShaderConstant& c : out.constants)
        if (!ReadConstant(in, c, out.blob.constantBytes))
            return std::nullopt;
    // Trailing bytes make the reply invalid.
    if (!in.AtEnd())
        return std::nullopt;
    return out;
}

} // namespace d3dx9
