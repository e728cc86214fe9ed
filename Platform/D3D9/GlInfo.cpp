/*
 * Reads what the current GL context offers into a GlInfo, judges a context version against the 3.3
 * core this device needs, and probes what a driver offers when it refuses that context.
 * SetContextAttributes sets the attributes a context must be created with. OfferedGlVersion clears
 * them to SDL's defaults to get any context the driver will give, then sets them again and puts
 * back the context that was current.
 */
#include "Platform/D3D9/GlInfo.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace d3d9 {

GlInfo QueryGlInfo()
{
    GlInfo info;
    // Needs a current context; every later query in this function reads the same one.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
    info.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    info.anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                       epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Without either extension, maxAnisotropy keeps its default of 1.0.
    if (info.anisotropic)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &info.maxAnisotropy);
    // epoxy_gl_version gives major times ten plus minor, so 45 is 4.5, where clip control is core.
    info.clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (const GLubyte* text = glGetString(GL_VERSION))
        info.version = reinterpret_cast<const char*>(text);
    if (const GLubyte* text = glGetString(GL_RENDERER))
        info.renderer = reinterpret_cast<const char*>(text);
    return info;
}

std::string GlVersionShortfall(int major, int minor, const std::string& version)
{
    // For example, 3.2 fails the test and yields a message, while 4.0 and 3.3 return empty.
    if (major > kNeededGlMajor || (major == kNeededGlMajor && minor >= kNeededGlMinor))
        return {};
    // With no driver text, the numbers stand in: 3.0 gives "OpenGL 3.0 found, 3.3 needed".
    const std::string found = version.empty() ? std::to_string(major) + "." + std::to_string(minor) : version;
    return "OpenGL " + found + " found, " + std::to_string(kNeededGlMajor) + "." + std::to_string(kNeededGlMinor) +
           " needed";
}

std::string OfferedGlVersion(SDL_Window* window, int& major, int& minor)
{
    // Zero for both means no version was read, whether no context was made or its text did not
    // parse.
    major = minor = 0;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    // Clears our core 3.3 request so the driver hands back whatever context it can make on this
    // window.
    SDL_GL_ResetAttributes();
    std::string version;
    if (SDL_GLContext context = SDL_GL_CreateContext(window))
    {
        // Read from the text: a context before 3.0 has no GL_MAJOR_VERSION.
        if (const GLubyte* text = glGetString(GL_VERSION))
        {
            version = reinterpret_cast<const char*>(text);
            // "3.0 Mesa 22.3.6" parses to 3 and 0; text that does not start with two numbers
            // leaves both at zero.
            if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2)
                major = minor = 0;
        }
        // The probe context is unbound before it is deleted.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    // Our attributes are set again so the next context created is a core 3.3 one.
    SetContextAttributes();
    // When no context was current before, none is left current.
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return version;
}

void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kNeededGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kNeededGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

} // namespace d3d9
