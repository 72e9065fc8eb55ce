// A library loaded ahead of SDL into the window program (LD_PRELOAD) that
// watches what the window hands SDL each drawn frame: the vertices and draw
// calls it sends to the screen, how long drawing and presenting take, and
// when each frame is shown. It stands in front of SDL's own functions and
// passes every call on unchanged, so it measures any build of the game as it
// is, old or new, without a line of the game changed.
//
// At exit it writes one JSON line to ARROWDUEL_PROBE_OUT (else stderr),
// leaving out the first ARROWDUEL_PROBE_SKIP frames (default 120: loading).
//   fps            frames shown per second (the median gap between shows)
//   long_gaps      gaps between shown frames longer than 1.5 display periods
//                  (the window drawing every second frame shows as 33 ms gaps)
//   present_*      time inside SDL_RenderPresent (the GL renderers run the
//                  frame's queued drawing there), p50 and p95, ms
//   draw_*         from the frame's clear to the end of its present, ms
//   vertices_*     vertices sent to the screen per frame (indexed geometry
//                  counts its indices: that is what SDL sends), p50 and max
//   textured_p50   of those, the vertices of textured geometry and copies
//   calls_*        draw calls per frame (geometry, copies, rectangle fills)
//   offscreen      vertices drawn into render targets over the whole run
//   present_cpu_*  processor time the whole process spent during the
//                  present (the software GL's threads draw then), p50 and
//                  p95, ms: unlike the wall-clock times it hardly moves with
//                  the machine's other load
//   cpu_per_frame  processor time of the whole process per shown frame, ms
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Frame {
    double shownAt = 0, present = 0, draw = 0, presentCpu = 0, cpuAt = 0;
    long vertices = 0, textured = 0, calls = 0;
};

struct Probe {
    std::vector<Frame> frames;
    Frame current;
    double clearAt = 0;
    long offscreen = 0;
    SDL_Renderer* window = nullptr;  // the renderer that presents

    bool ToScreen(SDL_Renderer* r) const { return SDL_GetRenderTarget(r) == nullptr; }
    void Count(SDL_Renderer* r, long vertices, bool textured) {
        if (!ToScreen(r)) {
            offscreen += vertices;
            return;
        }
        current.vertices += vertices;
        if (textured) current.textured += vertices;
        ++current.calls;
    }

    static double Percentile(std::vector<double> v, double p) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
    }

    ~Probe() {
        const char* skipText = std::getenv("ARROWDUEL_PROBE_SKIP");
        const std::size_t skip = skipText ? static_cast<std::size_t>(std::atol(skipText)) : 120;
        std::vector<double> gaps, present, draw, vertices, textured, calls, presentCpu;
        for (std::size_t i = skip; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            if (i > skip) gaps.push_back(f.shownAt - frames[i - 1].shownAt);
            present.push_back(f.present * 1000);
            presentCpu.push_back(f.presentCpu * 1000);
            draw.push_back(f.draw * 1000);
            vertices.push_back(static_cast<double>(f.vertices));
            textured.push_back(static_cast<double>(f.textured));
            calls.push_back(static_cast<double>(f.calls));
        }
        const double medianGap = Percentile(gaps, 0.5);
        long longGaps = 0;
        for (double g : gaps) longGaps += g > 1.5 / 60;
        double span = gaps.empty() ? 0 : frames.back().shownAt - frames[skip].shownAt;
        const double cpuPerFrame =
            gaps.empty() ? 0 : (frames.back().cpuAt - frames[skip].cpuAt) * 1000 / static_cast<double>(gaps.size());
        const char* outName = std::getenv("ARROWDUEL_PROBE_OUT");
        FILE* out = outName && *outName ? std::fopen(outName, "a") : stderr;
        if (!out) out = stderr;
        std::fprintf(out,
                     "{\"frames\":%zu,\"seconds\":%.2f,\"fps\":%.1f,\"mean_fps\":%.1f,\"long_gaps\":%ld,"
                     "\"present_p50\":%.2f,\"present_p95\":%.2f,\"draw_p50\":%.2f,\"draw_p95\":%.2f,"
                     "\"vertices_p50\":%.0f,\"vertices_max\":%.0f,\"textured_p50\":%.0f,\"calls_p50\":%.0f,"
                     "\"calls_max\":%.0f,\"offscreen\":%ld,\"present_cpu_p50\":%.2f,\"present_cpu_p95\":%.2f,"
                     "\"cpu_per_frame\":%.2f}\n",
                     gaps.size(), span, medianGap > 0 ? 1 / medianGap : 0,
                     span > 0 ? static_cast<double>(gaps.size()) / span : 0, longGaps, Percentile(present, 0.5),
                     Percentile(present, 0.95), Percentile(draw, 0.5), Percentile(draw, 0.95),
                     Percentile(vertices, 0.5), Percentile(vertices, 1), Percentile(textured, 0.5),
                     Percentile(calls, 0.5), Percentile(calls, 1), offscreen, Percentile(presentCpu, 0.5),
                     Percentile(presentCpu, 0.95), cpuPerFrame);
        if (out != stderr) std::fclose(out);
    }
};

Probe probe;

}  // namespace

extern "C" {

int SDL_RenderClear(SDL_Renderer* r) {
    static auto next = Next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
    if (probe.ToScreen(r) && probe.clearAt == 0) probe.clearAt = Now();
    return next(r);
}

void SDL_RenderPresent(SDL_Renderer* r) {
    static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    const double start = Now(), startCpu = ProcessCpu();
    next(r);
    const double end = Now(), endCpu = ProcessCpu();
    probe.current.presentCpu = endCpu - startCpu;
    probe.current.cpuAt = endCpu;
    probe.current.shownAt = end;
    probe.current.present = end - start;
    probe.current.draw = probe.clearAt > 0 ? end - probe.clearAt : end - start;
    probe.frames.push_back(probe.current);
    probe.current = Frame{};
    probe.clearAt = 0;
}

int SDL_RenderGeometryRaw(SDL_Renderer* r, SDL_Texture* texture, const float* xy, int xyStride, const SDL_Color* color,
                          int colorStride, const float* uv, int uvStride, int numVertices, const void* indices,
                          int numIndices, int sizeIndices) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const float*, int, const SDL_Color*, int,
                                    const float*, int, int, const void*, int, int)>("SDL_RenderGeometryRaw");
    probe.Count(r, indices ? numIndices : numVertices, texture != nullptr);
    return next(r, texture, xy, xyStride, color, colorStride, uv, uvStride, numVertices, indices, numIndices,
                sizeIndices);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>("SDL_RenderGeometry");
    probe.Count(r, indices ? numIndices : numVertices, texture != nullptr);
    return next(r, texture, vertices, numVertices, indices, numIndices);
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
    probe.Count(r, 4, true);
    return next(r, t, src, dst);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
    probe.Count(r, 4, true);
    return next(r, t, src, dst);
}

int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    static auto next = Next<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
    probe.Count(r, 4, false);
    return next(r, rect);
}

}  // extern "C"
