// A check of the stand-in's GL calls reads their own errors only: an error an
// earlier call raised and no one read neither fails a call that went well nor
// hides the refusal of one that did not.
#include "DeviceFixture.h"

#include "Platform/D3D9/TestSupport.h"
#include "support/AddressSpaceLimit.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <unistd.h>

namespace d3d9fixture {
namespace {

// Leaves an error of the given kind unread on the device's context, raised by
// a call of the test's own.
void LeaveGlError(IDirect3DDevice9* device, GLenum error)
{
    d3d9test::TakeGlError(device); // the device's context current, and nothing else pending
    constexpr GLenum kNoCapability = 0xFFFF;
    // Larger than any buffer the driver makes: refused for want of memory at once.
    constexpr GLsizeiptr kTooLarge = GLsizeiptr(1) << 40;
    if (error == GL_INVALID_ENUM)
    {
        glEnable(kNoCapability);
        return;
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, kTooLarge, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
}

class GlErrors : public DeviceTest
{
protected:
    // Creates a texture of the kind, owned by the fixture.
    HRESULT Create(DWORD usage, D3DPOOL pool, IDirect3DTexture9** texture)
    {
        const HRESULT result =
            device_->CreateTexture(4, 4, 1, usage, D3DFMT_A8R8G8B8, pool, texture, nullptr);
        if (*texture)
            owned_.push_back(*texture);
        return result;
    }
};

// A call that went well is no refusal, whatever error was left unread before it.
TEST_F(GlErrors, AnErrorLeftUnreadIsNoRefusalOfTheNextCall)
{
    CreateDevice(true);
    struct Call
    {
        const char* what;
        std::function<HRESULT()> call;
    };
    IDirect3DTexture9* locked = nullptr;
    ASSERT_EQ(Create(0, D3DPOOL_MANAGED, &locked), D3D_OK);
    const Call calls[] = {
        {"a managed texture made", [&] {
             IDirect3DTexture9* texture = nullptr;
             return Create(0, D3DPOOL_MANAGED, &texture);
         }},
        {"a dynamic texture made", [&] {
             IDirect3DTexture9* texture = nullptr;
             return Create(D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, &texture);
         }},
        {"a render target made", [&] {
             IDirect3DTexture9* texture = nullptr;
             return Create(D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, &texture);
         }},
        {"a vertex buffer made", [&] {
             IDirect3DVertexBuffer9* buffer = nullptr;
             const HRESULT result = device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                                                D3DPOOL_DEFAULT, &buffer, nullptr);
             if (buffer)
                 owned_.push_back(buffer);
             return result;
         }},
        {"a texture's level written", [&] {
             D3DLOCKED_RECT rect{};
             const HRESULT lockResult = locked->LockRect(0, &rect, nullptr, 0);
             return lockResult == D3D_OK ? locked->UnlockRect(0) : lockResult;
         }},
    };
    // The errors left are there to be read.
    for (const GLenum error : {GLenum(GL_INVALID_ENUM), GLenum(GL_OUT_OF_MEMORY)})
    {
        LeaveGlError(device_, error);
        ASSERT_EQ(d3d9test::TakeGlError(device_), error);
    }
    for (const GLenum error : {GLenum(GL_INVALID_ENUM), GLenum(GL_OUT_OF_MEMORY)})
    {
        for (const Call& c : calls)
        {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(error == GL_INVALID_ENUM ? "an invalid enum left" : "memory refused left");
            LeaveGlError(device_, error);
            EXPECT_EQ(c.call(), D3D_OK);
            EXPECT_EQ(d3d9test::TakeGlError(device_), 0u) << "the call drained what was left before it";
        }
    }
}

// How writing a texture's level under a limit ended, as an exit code.
enum WriteEnding
{
    kWritten = 10,
    kWriteRefusedMemory = 11,
    kWriteFailed = 12,
    kNoLimit = 13,
};

// A level far larger than the room the limit leaves, and larger than the
// allocator's reserved heaps of other threads (64 MiB), which the limit does
// not reach: its storage must be mapped anew.
constexpr UINT kLargeSide = 4096;
constexpr size_t kRoom = size_t(4) << 20;

// Writes a large level with room for little more than the lock's copy, an
// invalid enum left unread before it, and ends the process saying how it went.
[[noreturn]] void WriteLevelUnderALimit(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    D3DLOCKED_RECT rect{};
    if (texture->LockRect(0, &rect, nullptr, 0) != D3D_OK)
        _exit(kWriteFailed);
    if (!hvtest::LimitAddressSpaceTo(kRoom))
        _exit(kNoLimit);
    LeaveGlError(device, GL_INVALID_ENUM);
    const HRESULT result = texture->UnlockRect(0);
    _exit(result == D3D_OK ? kWritten : result == E_OUTOFMEMORY ? kWriteRefusedMemory : kWriteFailed);
}

// The driver refusing memory for a level is told so, an error left unread
// before it or not.
TEST_F(GlErrors, AnErrorLeftUnreadHidesNoRefusedMemory)
{
    if (hvtest::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused block";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CreateDevice(true);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(kLargeSide, kLargeSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr),
              D3D_OK);
    owned_.push_back(texture);
    EXPECT_EXIT(WriteLevelUnderALimit(device_, texture), ::testing::ExitedWithCode(kWriteRefusedMemory), "");
}

} // namespace
} // namespace d3d9fixture
