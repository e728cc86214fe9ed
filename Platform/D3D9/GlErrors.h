#pragma once

// The errors of the calls a check is about. GL keeps an error until it is
// read, and Mesa keeps the first one only: an error an earlier call raised,
// left unread, would be taken for the checked calls' own, or hide theirs. So
// the current context's errors are drained right before the checked calls.
#include <epoxy/gl.h>

namespace d3d9 {

// Reads and drops every error raised so far on the current context.
void DrainGlErrors();
// The first error raised since the last drain, GL_NO_ERROR for none; the
// rest are dropped.
GLenum TakeGlErrors();

} // namespace d3d9
