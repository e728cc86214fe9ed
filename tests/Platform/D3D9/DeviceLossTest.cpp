/*
 * Drives a device through loss and reset: the LoseDevice and RegainFocus hooks, or SDL window
 * events pushed onto the queue, move it between D3D_OK, D3DERR_DEVICELOST and
 * D3DERR_DEVICENOTRESET, as TestCooperativeLevel reports. Devices made with CreateDevice(false)
 * react to focus and minimise events, while windowed ones ignore them. Reset is refused while the
 * device is lost, and also while any default-pool object or back-buffer reference is alive; a
 * refused Reset leaves the device waiting for one. Managed textures keep their contents across
 * Reset. The last tests release the device and its objects after its window or the device itself
 * is gone.
 */
#include "DeviceFixture.h"

#include "Platform/D3D9/TestSupport.h"

#include <vector>

namespace d3d9fixture {
namespace {

class DeviceLoss : public DeviceTest
{
protected:
    // Aims the event at the fixture's window by its SDL ID. The tests expect the next
    // TestCooperativeLevel to reflect it without any event pump being run here.
    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window_);
        event.window.event = Uint8(id);
        // SDL_PushEvent returns 1 only when the event was queued, so a filtered or failed push
        // stops the test.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Defaults to a full-screen reset at kSize; the size argument sets both width and height.
    HRESULT Reset(bool windowed = false, UINT size = kSize)
    {
        D3DPRESENT_PARAMETERS params = Params(windowed, size, size);
        return device_->Reset(&params);
    }
    void TearDown() override
    {
        // Events that a test pushed but the device never read are dropped here, so they cannot
        // reach the next test's device.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        DeviceTest::TearDown();
    }
};

TEST_F(DeviceLoss, LostWhileInactiveThenNotResetUntilReset)
{
    CreateDevice(false);
    // While lost, TestCooperativeLevel, Present and Reset all report D3DERR_DEVICELOST.
    d3d9test::LoseDevice(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(Reset(), D3DERR_DEVICELOST);
    // Other calls succeed without effect.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);

    // RegainFocus moves the device from lost to not-reset. That state holds across repeated checks
    // until a Reset succeeds.
    d3d9test::RegainFocus(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(Reset(), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceLoss, FocusEventsLoseAFullScreenDevice)
{
    CreateDevice(false);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(Reset(), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceLoss, SwitchAwayAndBackBetweenTwoChecksStillNeedsReset)
{
    CreateDevice(false);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // Both events are queued before the next check, so lost is never reported here. The round trip
    // still leaves the device needing a Reset.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

// Minimised, then shown again: by the window manager, or by the program
// itself when a second copy asks the first to show (SDL then says only that
// the window is shown). Either way the device waits for its reset, never
// lost for good.
TEST_F(DeviceLoss, AMinimisedFullScreenDeviceCanBeResetWhicheverWayItComesBack)
{
    const struct
    {
        const char* by;
        std::vector<SDL_WindowEventID> back;
    } cases[] = {
        {"the window manager", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"the program", {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_FOCUS_GAINED}},
    };
    CreateDevice(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.by);
        // Every pass begins with a working device, because the previous pass ended with a
        // successful Reset. The same device therefore goes through both routes in turn.
        for (SDL_WindowEventID id : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST})
            PushWindowEvent(id);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
        for (SDL_WindowEventID id : c.back)
            PushWindowEvent(id);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        ASSERT_EQ(Reset(), D3D_OK);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    }
}

TEST_F(DeviceLoss, WindowedDeviceIsNotLostByFocus)
{
    // A windowed device ignores focus events. Only the explicit hook can lose it.
    CreateDevice(true);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // The hook still loses it on demand.
    d3d9test::LoseDevice(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
}

TEST_F(DeviceLoss, ResetRefusedWhileADefaultPoolObjectLives)
{
    // A render-target texture and a dynamic vertex buffer are made in D3DPOOL_DEFAULT. Reset stays
    // refused with D3DERR_INVALIDCALL until the last of them is released.
    CreateDevice(false);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DVertexBuffer9* dynamic = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                          D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    d3d9test::LoseDevice(device_);
    d3d9test::RegainFocus(device_);
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    target->Release();
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    dynamic->Release();
    EXPECT_EQ(Reset(), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceLoss, ResetRefusedWhileABackBufferReferenceLives)
{
    CreateDevice(true);
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference to the back buffer, and that reference must be released
    // before Reset(true) can succeed.
    ASSERT_EQ(device_->GetRenderTarget(0, &back), D3D_OK);
    // A screen-mode switch resets a device that was never lost.
    EXPECT_EQ(Reset(true), D3DERR_INVALIDCALL);
    // The refusal alone puts a device that was never lost into D3DERR_DEVICENOTRESET.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    back->Release();
    EXPECT_EQ(Reset(true), D3D_OK);
}

TEST_F(DeviceLoss, ResetRebuildsTheBackBufferAtTheNewSizeAndKeepsManagedTextures)
{
    CreateDevice(true);
    // A 2 × 1 texture with two distinct texels is made before the loss; after a Reset to 8 × 8
    // they must draw back unchanged.
    IDirect3DTexture9* texture = MakeTexture(2, 1, {0xFF112233, 0xFF445566});
    d3d9test::LoseDevice(device_);
    d3d9test::RegainFocus(device_);
    ASSERT_EQ(Reset(true, 8), D3D_OK);
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
    // The viewport follows the new back-buffer width.
    EXPECT_EQ(viewport.Width, 8u);

    Use(Textured(), 8, 8);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    DrawTexQuad(-0.5f, -0.5f, 1.5f, 0.5f);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    UINT w = 0, h = 0;
    const auto pixels = TargetPixels(w, h);
    ASSERT_EQ(w, 8u);
    // Pixels 0 and 1 must match the two texels one for one.
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[1], 0xFF445566u);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(DeviceLoss, TextureReleasedAfterTheDeviceFreesCleanly)
{
    CreateDevice(true);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    // The texture's reference keeps the device (and its GL context) alive.
    EXPECT_EQ(device_->Release(), 1u);
    device_ = nullptr;
    EXPECT_GT(d3d9test::LiveObjectCount(), 0);
    // The surface is released first, then the texture, which drops the last references held on the
    // device.
    surface->Release();
    texture->Release();
}

} // namespace
} // namespace d3d9fixture

namespace d3d9fixture {
namespace {

// A closed program destroys its window first and releases the device and its
// resources afterwards, as Direct3D 9 allows.
TEST_F(DeviceTest, DeviceAndResourcesReleaseAfterTheirWindowIsGone)
{
    // The window is destroyed while the device, a default-pool vertex buffer and a managed texture
    // are still alive; each release after that must still work.
    CreateDevice(true);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertices,
                                          nullptr),
              D3D_OK);
    IDirect3DTexture9* texture = MakeTexture(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    (void)texture; // released by the fixture, after the window
    // hwnd_ is cleared so the fixture does not destroy the window a second time.
    ASSERT_TRUE(DestroyWindow(hwnd_));
    hwnd_ = nullptr;
    vertices->Release();
    device_->Release();
    device_ = nullptr;
}

} // namespace
} // namespace d3d9fixture
