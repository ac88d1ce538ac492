// The immediate-mode overlay on Dear ImGui, drawn through the SDL_Renderer backend.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Overlay.h"
#include "platform/sdl/SdlGraphics.h"

namespace Overlay {
namespace {
// The renderer the ImGui context was built for, not owned here; null means no context exists,
// which is what EnsureContext and Shutdown test.
SDL_Renderer* boundRenderer = nullptr;
// Tint multiplied into window backgrounds and label text. Render resets it to white once per
// frame, so a SetColor lasts until the next one or the end of that frame.
Color guiColor = Color::White();
// What is remembered about a window between frames, keyed by its id.
struct WindowState {
    Rect lastReturned{-1, -1, -1, -1};
    bool draggable = false;
    bool dragRequested = false;
};
// Map entries do not move when others are added, so Window's reference and `current` stay valid
// while content runs.
std::map<int, WindowState> windows;
WindowState* current = nullptr;

ImVec4 Vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// Builds the context on first use and rebuilds it when the renderer has changed. A failed start
// leaves boundRenderer null, so the next Render tries again.
bool EnsureContext(SdlGraphics& g) {
    if (boundRenderer == g.renderer()) return true;
    if (boundRenderer) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext();
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().WindowBorderSize = 0;
    if (!ImGui_ImplSDLRenderer_Init(g.renderer())) {
        Log::Error("Overlay: ImGui renderer backend failed to start");
        ImGui::DestroyContext();
        boundRenderer = nullptr;
        return false;
    }
    boundRenderer = g.renderer();
    return true;
}
}  // namespace

void SetColor(Color c) { guiColor = c; }

Rect Window(int id, Rect rect, const std::function<void(int)>& content, const std::string& title) {
    WindowState& state = windows[id];
    // The window is placed only when the caller asks for a rect other than the one last returned.
    // A caller that feeds the result back therefore leaves ImGui's own dragging in effect.
    if (!(rect == state.lastReturned)) {
        ImGui::SetNextWindowPos({rect.x, rect.y});
        ImGui::SetNextWindowSize({rect.width, rect.height});
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    if (title.empty()) flags |= ImGuiWindowFlags_NoTitleBar;
    if (!state.draggable) flags |= ImGuiWindowFlags_NoMove;
    const Color bg{0.1f * guiColor.r, 0.1f * guiColor.g, 0.1f * guiColor.b, 0.55f * guiColor.a};
    ImGui::PushStyleColor(ImGuiCol_WindowBg, Vec(bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    // ImGui hides the text after "##" but counts it in the window's identity, so windows with
    // equal titles stay separate.
    const std::string label = title + "##overlay" + std::to_string(id);
    ImGui::Begin(label.c_str(), nullptr, flags);
    current = &state;
    state.dragRequested = false;
    if (content) content(id);
    // Begin needs the move flag before content has run, so a DragWindow call takes effect on the
    // following frame.
    state.draggable = state.dragRequested;
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    current = nullptr;
    state.lastReturned = {pos.x, pos.y, size.x, size.y};
    return state.lastReturned;
}

void Label(Rect rect, const std::string& text, const LabelStyle& style) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // Alignments count row by row from the top left: 5 gives column 2, row 1, which is
    // right-aligned and vertically centred.
    const int a = static_cast<int>(style.alignment);
    const int col = a % 3, row = a / 3;
    const float x = rect.x + (col == 0 ? 0 : col == 1 ? (rect.width - size.x) / 2 : rect.width - size.x);
    const float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - size.y) / 2 : rect.height - size.y);
    ImGui::SetCursorPos({x, y});
    const Color c{style.textColor.r * guiColor.r, style.textColor.g * guiColor.g, style.textColor.b * guiColor.b,
                  style.textColor.a * guiColor.a};
    // Passed through "%s" so that percent signs in the text are printed as they are.
    ImGui::TextColored(Vec(c), "%s", text.c_str());
}

void DragWindow() {
    if (current) current->dragRequested = true;
}

void Render(Graphics& graphics) {
    if (OverlayDrawer::All().empty()) return;
    auto* g = dynamic_cast<SdlGraphics*>(&graphics);
    if (!g || !EnsureContext(*g)) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(g->Width()), static_cast<float>(g->Height())};
    // ImGui needs a positive time step, so a zero delta becomes 1/60 s.
    io.DeltaTime = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0f / 60;
    const Vec2 mouse = Input::mousePosition();
    io.MousePos = {mouse.x, mouse.y};
    io.MouseDown[0] = Input::GetMouseButton(0);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    guiColor = Color::White();
    // Iterates over a copy, so a drawer registered during OnGUI does not disturb the loop.
    const auto drawers = OverlayDrawer::All();
    for (OverlayDrawer* d : drawers)
        if (d->isActiveAndEnabled()) d->OnGUI();
    ImGui::Render();
    SDL_RenderSetClipRect(g->renderer(), nullptr);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

// The backend goes before the context it lives in, and while the renderer still exists, since it
// frees textures made with it.
void Shutdown() {
    if (!boundRenderer) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext();
    boundRenderer = nullptr;
    windows.clear();
}

}  // namespace Overlay
