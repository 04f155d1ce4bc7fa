// The browser's entry point. The page (web/page.js) owns the canvas and its events and calls
// in here; this file opens the persistent folder, starts the game and plays one frame per
// animation frame through the same GameRun::Step as the desktop. Nothing here blocks: the
// browser calls Frame, Frame returns.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/game_run.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "look/harbour_look.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl/renderer.h"
#include "platform/services/haptics.h"
#include "platform/store/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace quayside;

// Past twice the CSS pixels the fill rate costs more than a phone's screen shows.
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxFrameSeconds = 1.0 / 15.0;  // a stall becomes one slow frame, not a jump
constexpr const char* kCanvas = "#canvas";

struct WebGame {
    std::unique_ptr<GameRun> run;
    std::unique_ptr<engine::gl::Renderer> renderer;
    int width = 0, height = 0;  // the canvas's drawing buffer, device pixels
    double cssWidth = 1.0, cssHeight = 1.0;
    double lastMs = 0.0;
    bool hidden = false;
    bool drew = false;
    bool over = false;
    bool shown = false;  // the first frame is on the screen
};

WebGame* game = nullptr;

void Fail(const char* message) {
    EM_ASM({ if (window.quaysidePage) quaysidePage.fail(UTF8ToString($0)); }, message);
}

// A vibration per preset, in milliseconds, for browsers that have navigator.vibrate.
void Vibrate(engine::HapticPreset preset) {
    using engine::HapticPreset;
    int on = 15, off = 0, again = 0;
    switch (preset) {
        case HapticPreset::Selection: on = 8; break;
        case HapticPreset::LightImpact: on = 12; break;
        case HapticPreset::MediumImpact: on = 20; break;
        case HapticPreset::HeavyImpact: on = 35; break;
        case HapticPreset::Warning: on = 30; break;
        case HapticPreset::Success: on = 20, off = 60, again = 20; break;
        case HapticPreset::Failure: on = 40, off = 60, again = 40; break;
    }
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($1 ? [$0, $1, $2] : $0); }, on, off, again);
}

void FitCanvas() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    game->cssWidth = std::max(1.0, cssW);
    game->cssHeight = std::max(1.0, cssH);
    if (w == game->width && h == game->height) return;
    game->width = w;
    game->height = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    game->run->engine().input().SetScreenSize(w, h);
}

void Frame() {
    if (!game || game->over || game->hidden) return;
    double now = emscripten_get_now();
    double seconds = std::min((now - game->lastMs) / 1000.0, kMaxFrameSeconds);
    game->lastMs = now;
    FitCanvas();
    game->drew = false;
    if (std::optional<int> end = game->run->Step(seconds)) {
        game->over = true;
        game->run->Finish();
        emscripten_cancel_main_loop();
        return;
    }
    if (!game->drew) return;
    game->renderer->Present(game->width, game->height);
    if (!game->shown) {
        game->shown = true;
        EM_ASM({ quaysidePage.firstFrame(); });
    }
}

}  // namespace

extern "C" {

// Called by the page once the persistent folder has been read back from IndexedDB.
EMSCRIPTEN_KEEPALIVE void quayside_start() {
    if (game) return;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = false;  // the scene draws into its own target
    attributes.stencil = false;
    attributes.antialias = false;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        Fail("This browser cannot show the game: it needs WebGL 2.");
        return;
    }

    Options options;
    options.prefsPath = "/persist/prefs.json";
    options.tracePath = "/dev/stdout";  // one console line per event: the page's trace hook
#ifdef QUAYSIDE_TESTER_TOOLS
    options.tester = true;
#endif
    game = new WebGame();
    int exitCode = 0;
    game->run = GameRun::Open(options, exitCode);
    if (!game->run) {
        Fail("The game could not start (its level files are damaged).");
        return;
    }
    game->renderer = std::make_unique<engine::gl::Renderer>(engine::gl::RenderSettings{}, quayside::look::HarbourLook());
    std::string error;
    if (!game->renderer->Init(error)) {
        Fail(("The renderer cannot start: " + error).c_str());
        return;
    }
    engine::Engine& engine = game->run->engine();
    engine.draw = [] {
        game->renderer->Render(game->run->engine().scene(), game->width, game->height,
                               game->run->engine().clock().unscaledTime);
        game->drew = true;
    };
    engine::Haptics::AddRecorder(Vibrate);
    // Every completed store write is copied out to IndexedDB at once.
    engine::Prefs::SetAfterWriteHook([](const std::string&) { EM_ASM({ quaysidePage.sync(); }); });
    FitCanvas();
    game->lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, false);
    EM_ASM({ quaysidePage.started(); });
}

// The pointer, in CSS pixels from the canvas's top left: 0 press, 1 move, 2 release.
EMSCRIPTEN_KEEPALIVE void quayside_pointer(int kind, double x, double y) {
    if (!game || !game->run) return;
    engine::Input& input = game->run->engine().input();
    engine::Vec2 p(static_cast<float>(x * game->width / game->cssWidth),
                   static_cast<float>(game->height - y * game->height / game->cssHeight));
    using Kind = engine::PointerEvent::Kind;
    input.QueuePointer({kind == 0 ? Kind::Press : kind == 2 ? Kind::Release : Kind::Move, p});
}

// Typing: text (UTF-8) and the editing keys (0 backspace, 1 enter) go to the focused
// interface field, if there is one; returns whether one took it.
EMSCRIPTEN_KEEPALIVE int quayside_type(const char* utf8) {
    engine::InputField* field = engine::InputField::focused();
    if (!field || !utf8) return 0;
    field->TypeText(utf8);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int quayside_edit(int key) {
    engine::InputField* field = engine::InputField::focused();
    if (!field) return 0;
    if (key == 0) field->Backspace();
    else field->Submit();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void quayside_key(int code) {
#ifdef QUAYSIDE_TESTER_TOOLS
    if (game && game->run) game->run->engine().input().QueueKey(code == ' ' ? engine::Key::Space : engine::Key::C);
#else
    if (game && game->run && code == ' ') game->run->engine().input().QueueKey(engine::Key::Space);
#endif
}

// A hidden tab stops the clock and the frames; shown again, it goes on from where it was.
// Hiding also writes the store, so a closed tab loses nothing already played.
EMSCRIPTEN_KEEPALIVE void quayside_set_hidden(int hidden) {
    if (!game || !game->run) return;
    game->hidden = hidden != 0;
    if (game->hidden) {
        game->run->engine().prefs().Flush();
    } else {
        game->lastMs = emscripten_get_now();
    }
}

// For tests: the game's unscaled clock, seconds.
EMSCRIPTEN_KEEPALIVE double quayside_clock() { return game && game->run ? game->run->engine().clock().unscaledTime : -1.0; }

// For tests: the screen point of a board cell, CSS pixels from the canvas's top left, into
// out[0], out[1]. Returns 0 when there is no such cell.
EMSCRIPTEN_KEEPALIVE int quayside_cell_point(int line, int cell, double* out) {
    quayside::GridManager* grid = quayside::GridManager::Instance.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!game || !grid || !camera || line < 0 || cell < 0 || line >= static_cast<int>(grid->lineGrids.size())) return 0;
    const auto& cells = grid->lineGrids[static_cast<std::size_t>(line)];
    if (cell >= static_cast<int>(cells.size()) || !cells[static_cast<std::size_t>(cell)].Get()) return 0;
    engine::Vec3 screen = camera->WorldToScreenPoint(cells[static_cast<std::size_t>(cell)].Get()->gameObject().position());
    out[0] = screen.x * game->cssWidth / game->width;
    out[1] = (game->height - screen.y) * game->cssHeight / game->height;
    return 1;
}

// For tests: the centre of the interface element of that name (the names a script can tap),
// CSS pixels from the canvas's top left. Returns 0 when no such element is shown.
EMSCRIPTEN_KEEPALIVE int quayside_element_point(const char* name, double* out) {
    engine::GameObject* element = game && name ? engine::FindInterfaceElement(name) : nullptr;
    const engine::RectTransform* rect = element ? element->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return 0;
    engine::Vec2 centre = rect->screenRect().center();
    out[0] = centre.x * game->cssWidth / game->width;
    out[1] = (game->height - centre.y) * game->cssHeight / game->height;
    return 1;
}

}  // extern "C"

int main() {
    // The store's folder lives in IndexedDB; the game starts once it has been read back.
    EM_ASM({
        FS.mkdir('/persist');
        FS.mount(IDBFS, {}, '/persist');
        FS.syncfs(true, function(err) {
            if (err) console.warn('quayside: the saved progress could not be read: ' + err);
            quaysidePage.fsReady();
        });
    });
    return 0;
}
