/* Counts a program's presented frames: SDL_RenderPresent and SDL_UpdateWindowSurface(Rects)
 * are wrapped and each call adds one to a counter written to $PRESENT_COUNT_FILE every second.
 * Loaded with LD_PRELOAD by bench/peer-frames.sh; measures any SDL2 program the same way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long frames;
static time_t written;

static void count(void) {
    ++frames;
    const time_t now = time(NULL);
    const char* path = getenv("PRESENT_COUNT_FILE");
    if (!path || now == written) return;
    written = now;
    FILE* f = fopen(path, "w");
    if (f) {
        fprintf(f, "%ld\n", frames);
        fclose(f);
    }
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    count();
    real(renderer);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    count();
    return real(window, rects, n);
}
