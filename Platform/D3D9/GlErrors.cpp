#include "Platform/D3D9/GlErrors.h"

namespace d3d9 {

void DrainGlErrors() { TakeGlErrors(); }

GLenum TakeGlErrors()
{
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return first;
    // Each kind of error is a flag of its own where the driver keeps several.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return first;
}

} // namespace d3d9
