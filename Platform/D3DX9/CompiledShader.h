#pragma once

// What a compile of one stage gives: the device's code and the constant table,
// or the compiler's messages.
#include "Platform/D3D9/ShaderBlob.h"
#include "Platform/D3DX9/ShaderConstant.h"

#include <string>
#include <vector>

namespace d3dx9 {

struct CompiledShader
{
    bool ok = false;
    std::string messages; // empty when the compiler said nothing
    d3d9::ShaderBlob blob;
    std::vector<ShaderConstant> constants;
    // A failure of this run, not the compiler's verdict on the text (it could
    // not be started, ran out of time on a busy machine, was killed from
    // outside): not kept, so the next compile tries again.
    bool retry = false;
    // Of those, one this machine caused (held back past the wait, ended by a
    // signal not its own, short of processes or descriptors): the install
    // may be whole.
    bool busy = false;
    // Of the others, a compiler that slept through the whole wait by itself:
    // the install does not work.
    bool hung = false;
};

} // namespace d3dx9
