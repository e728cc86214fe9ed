/*
 * Vertex and index buffers for a Direct3D 9 interface drawn with OpenGL. BufferStore keeps a CPU
 * shadow copy, and Lock hands out pointers into it. Unlock marks the locked range dirty; after a
 * discard it orphans the GL storage and makes that range the only dirty bytes. Upload copies dirty
 * bytes below a given end into the GL buffer. Allocate must run before Lock, because it sizes the
 * shadow. The two buffer types pass Lock and Unlock through HV_INJECT to their store.
 */
#include "Platform/D3D9/GlBuffer.h"

#include "Platform/D3D9/FailureInjection.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlErrors.h"

#include <algorithm>

namespace d3d9 {

bool ValidBufferCreation(UINT length, DWORD usage, D3DPOOL pool)
{
    // Zero length is refused. DEFAULT takes exactly WRITEONLY|DYNAMIC, MANAGED exactly WRITEONLY,
    // and any other pool is refused.
    if (length == 0)
        return false;
    if (pool == D3DPOOL_DEFAULT)
        return usage == (D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
    return pool == D3DPOOL_MANAGED && usage == D3DUSAGE_WRITEONLY;
}

BufferStore::BufferStore(GlDevice* device, UINT length, DWORD usage)
    : device_(device), length_(length), usage_(usage)
{
}

BufferStore::~BufferStore()
{
    // buffer_ is nonzero only after Allocate. The device is told to forget the name before it is
    // deleted.
    if (buffer_)
    {
        device_->MakeCurrent();
        device_->ForgetVertexInput(buffer_);
        glDeleteBuffers(1, &buffer_);
    }
}

bool BufferStore::Allocate()
{
    device_->MakeCurrent();
    // Errors from before are drained, so TakeGlErrors reports only these calls.
    DrainGlErrors();
    glGenBuffers(1, &buffer_);
    // The copy-write target leaves the array and element buffer bindings untouched; it is unbound
    // after.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferData(GL_COPY_WRITE_BUFFER, length_, nullptr,
                 (usage_ & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // Zero-filled, so bytes never written upload as zeros.
    shadow_.assign(length_, 0);
    return TakeGlErrors() == GL_NO_ERROR;
}

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // One lock at a time.
    if (!data || locked_)
        return D3DERR_INVALIDCALL;
    const bool discard = (flags & D3DLOCK_DISCARD) != 0;
    // Discard is only allowed on dynamic buffers.
    if (discard && !(usage_ & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    // Offset and size both 0 mean the whole buffer.
    if (size == 0 && offset == 0)
        size = length_;
    // Written to avoid overflowing offset+size: with length 100, offset 90 and size 20, the lock
    // is refused.
    if (offset > length_ || size > length_ - offset)
        return D3DERR_INVALIDCALL;
    locked_ = true;
    discarded_ = discard;
    lockBegin_ = offset;
    lockEnd_ = offset + size;
    *data = shadow_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    if (discarded_)
    {
        // What was written before is gone: only this lock's bytes count.
        device_->MakeCurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
        glBufferData(GL_COPY_WRITE_BUFFER, length_, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        // Replaces the dirty range instead of adding to it.
        dirty_ = {lockBegin_, lockEnd_};
        return D3D_OK;
    }
    // Added to the dirty range already waiting for Upload.
    dirty_.Add(lockBegin_, lockEnd_);
    return D3D_OK;
}

void BufferStore::Upload(uint64_t end)
{
    // Nothing dirty, or every dirty byte at or past `end`.
    if (dirty_.Empty() || dirty_.begin >= end)
        return;
    // With dirty [64,256) and end 128, bytes 64 to 127 go up and [128,256) stays dirty.
    const UINT upTo = UINT(std::min<uint64_t>(end, dirty_.end));
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(dirty_.begin), GLsizeiptr(upTo - dirty_.begin),
                    shadow_.data() + dirty_.begin);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // Counts the bytes uploaded.
    device_->CountUpload(upTo - dirty_.begin);
    dirty_.begin = upTo;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, D3DPOOL pool)
    : DeviceChild(device, pool == D3DPOOL_DEFAULT), store_(device, length, usage)
{
}

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // Each Lock passes through HV_INJECT before the store sees it.
    HV_INJECT("VertexBuffer::Lock");
    return store_.Lock(offset, size, data, flags);
}

HRESULT GlVertexBuffer::Unlock()
{
    // Unlock passes through HV_INJECT in the same way.
    HV_INJECT("VertexBuffer::Unlock");
    return store_.Unlock();
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : DeviceChild(device, pool == D3DPOOL_DEFAULT), store_(device, length, usage), format_(format)
{
}

HRESULT GlIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // The index buffer's Lock passes through HV_INJECT like the vertex buffer's.
    HV_INJECT("IndexBuffer::Lock");
    return store_.Lock(offset, size, data, flags);
}

HRESULT GlIndexBuffer::Unlock()
{
    // The index buffer's Unlock passes through HV_INJECT like the vertex buffer's.
    HV_INJECT("IndexBuffer::Unlock");
    return store_.Unlock();
}

} // namespace d3d9
