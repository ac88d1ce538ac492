#pragma once

/// Whether OpenGL on this display could only be a software rasteriser.
namespace SoftwareGl {
/// True on an X display that offers no direct rendering (neither DRI3 nor DRI2, nor NVIDIA's own
/// GLX): Xvfb, a VNC or remote display. OpenGL there is Mesa's llvmpipe or an indirect context,
/// which costs ~75 MB (LLVM and one rasteriser thread per core) for no speed a 2D game needs.
/// Also true when LIBGL_ALWAYS_SOFTWARE asks Mesa for software. False elsewhere (a GPU, Wayland,
/// the browser), and when the display cannot be asked. Looks without making a GL context or a
/// window, so that the window can be made for the renderer chosen (SDL's video must be up).
bool Only();
}  // namespace SoftwareGl
