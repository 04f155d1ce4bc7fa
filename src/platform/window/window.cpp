/*
 * Opens desktop windows through GLFW and turns its callbacks into engine input. Create stores the
 * Window in GLFW's user pointer before registering callbacks, and those that need the Window
 * recover it from there. Pointer positions are converted to framebuffer pixels before being
 * queued. Characters and editing keys go to the focused InputField, while the game's own keys are
 * queued only when no field has focus. The count of live windows decides when GLFW starts and
 * terminates, so Create and the destructor must keep it balanced.
 */
#include "platform/window/window.h"

#include <algorithm>

#include "platform/render/gl/gl_compat.h"  // before GLFW, which then includes no GL header itself
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/ui/input_field.h"


namespace engine {
namespace {

// GLFW is process-wide; windows share one initialisation.
int liveWindows = 0;
// GLFW reports the reason for a failure only through its callback, so it is kept here for Create
// to put in its error text.
std::string lastGlfwError;

void OnGlfwError(int code, const char* description) {
    // Assigning a null pointer to a std::string is undefined, hence the fallback text.
    lastGlfwError = description ? description : "unknown error";
    lastGlfwError += " (GLFW " + std::to_string(code) + ")";
}

Window* Owner(GLFWwindow* window) { return static_cast<Window*>(glfwGetWindowUserPointer(window)); }

}  // namespace

std::string EncodeUtf8(char32_t c) {
    // Surrogates and values past the Unicode range are replaced first; U+FFFD then takes the
    // three-byte branch.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The lead byte holds the top four bits and each following byte six more: U+20AC becomes
        // E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool TypeIntoFocusedField(char32_t codepoint) {
    InputField* field = InputField::focused();
    if (!field) return false;
    field->TypeText(EncodeUtf8(codepoint));
    return true;
}

bool EditFocusedField(EditKey key) {
    InputField* field = InputField::focused();
    if (!field) return false;
    if (key == EditKey::Backspace) {
        field->Backspace();
    } else {
        // Every key other than Backspace submits, so a new EditKey needs its own branch.
        field->Submit();
    }
    return true;
}

Vec2 CursorToScreen(double cursorX, double cursorY, int windowWidth, int windowHeight, int framebufferWidth,
                    int framebufferHeight) {
    // A zero-sized window would divide by zero, so the scale falls back to 1. With a 540 x 960
    // window and a 1080 x 1920 framebuffer both scales are 2, and cursor (100, 200) becomes (200,
    // 1520).
    double sx = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
    double sy = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
    return {static_cast<float>(cursorX * sx), static_cast<float>(framebufferHeight - cursorY * sy)};
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // GLFW allows this before glfwInit, so a failed initialisation can still report its reason.
    glfwSetErrorCallback(OnGlfwError);
    if (liveWindows == 0 && !glfwInit()) {
        error = "cannot open a window: " + (lastGlfwError.empty() ? std::string("no display") : lastGlfwError);
        return nullptr;
    }
    // Hints persist between window creations, so those left by an earlier window are cleared
    // first.
    glfwDefaultWindowHints();
#if QUAYSIDE_GL_ES
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants a core profile context only when it is forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
#ifdef GLFW_SCALE_TO_MONITOR
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    // The scene draws into its own target; the window only shows the result. On the desktop
    // the window has depth all the same: a software renderer's smoothing pass, drawn onto the
    // window, marks the edges it blends there (the browser's GPU multisamples instead).
#if QUAYSIDE_GL_ES
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
#else
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
#endif
    glfwWindowHint(GLFW_STENCIL_BITS, 0);

    // GLFW rejects sizes below 1.
    GLFWwindow* handle = glfwCreateWindow(std::max(1, options.width), std::max(1, options.height),
                                          options.title.c_str(), nullptr, nullptr);
    if (!handle) {
        error = "cannot create a GL 3.3 window: " + (lastGlfwError.empty() ? std::string("unknown reason") : lastGlfwError);
        // With no other window alive, the initialisation above is undone; otherwise GLFW must stay
        // up for the others.
        if (liveWindows == 0) glfwTerminate();
        return nullptr;
    }
    ++liveWindows;
    std::unique_ptr<Window> window(new Window());
    window->_window = handle;
    glfwSetWindowUserPointer(handle, window.get());
    // Needed before SetSwapInterval below, which acts on the current context.
    glfwMakeContextCurrent(handle);
    glfwSetFramebufferSizeCallback(handle, OnFramebufferSize);
    glfwSetCursorPosCallback(handle, OnCursor);
    glfwSetMouseButtonCallback(handle, OnButton);
    glfwSetKeyCallback(handle, OnKey);
    glfwSetCharCallback(handle, OnChar);
    window->RefreshSize();
    // The stored interval starts at -1, so this first call differs from it and reaches GLFW.
    window->SetSwapInterval(1);
    return window;
}

Window::~Window() {
    if (!_window) return;
    glfwDestroyWindow(_window);
    if (--liveWindows == 0) glfwTerminate();
}

void Window::AttachInput(Input* input) {
    // Not owned: the destructor leaves it alone, and callbacks use it until another is attached.
    // Null is accepted and stops the forwarding.
    _input = input;
    RefreshSize();
}

void Window::RefreshSize() {
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    // A minimised window reports 0 x 0; the camera keeps the last real aspect meanwhile.
    if (_input && _framebufferWidth > 0 && _framebufferHeight > 0) _input->SetScreenSize(_framebufferWidth, _framebufferHeight);
}

void Window::MakeCurrent() { glfwMakeContextCurrent(_window); }
// GLFW runs the callbacks of all its windows from inside this call, not just this one's.
void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(_window); }

void Window::SetSwapInterval(int interval) {
    // Clamping also keeps -1 free to mean that nothing has been applied yet.
    interval = std::max(0, interval);
    if (interval == _swapInterval) return;
    glfwSwapInterval(interval);
    _swapInterval = interval;
}

bool Window::shouldClose() const { return glfwWindowShouldClose(_window) != 0; }
void Window::RequestClose() { glfwSetWindowShouldClose(_window, GLFW_TRUE); }

bool Window::minimised() const {
    return glfwGetWindowAttrib(_window, GLFW_ICONIFIED) != 0 || _framebufferWidth <= 0 || _framebufferHeight <= 0;
}

void Window::OnFramebufferSize(GLFWwindow* window, int, int) { Owner(window)->RefreshSize(); }

void Window::QueuePointer(PointerEvent::Kind kind, double x, double y) {
    if (!_input) return;
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(_window, &windowWidth, &windowHeight);
    PointerEvent event;
    event.kind = kind;
    event.position = CursorToScreen(x, y, windowWidth, windowHeight, _framebufferWidth, _framebufferHeight);
    _input->QueuePointer(event);
}

void Window::OnCursor(GLFWwindow* window, double x, double y) {
    Owner(window)->QueuePointer(PointerEvent::Kind::Move, x, y);
}

void Window::OnButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    Window* self = Owner(window);
    // A release without a press (the press went to another window) is not the game's.
    if (action == GLFW_RELEASE && !self->_buttonHeld) return;
    // Recorded even with no input attached, so a later release is still matched to its press.
    self->_buttonHeld = action == GLFW_PRESS;
    double x = 0.0, y = 0.0;
    // The button callback carries no position, so the cursor is queried.
    glfwGetCursorPos(window, &x, &y);
    auto kind = action == GLFW_PRESS ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
    self->QueuePointer(kind, x, y);
}

void Window::OnKey(GLFWwindow* window, int key, int, int action, int) {
    Window* self = Owner(window);
    if (action == GLFW_RELEASE) return;
    // Held Backspace repeats, as in any text box; Enter ends the edit.
    if (key == GLFW_KEY_BACKSPACE && EditFocusedField(EditKey::Backspace)) return;
    // Only the first press submits; repeats of a held Enter are dropped by the next check.
    if ((key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && action == GLFW_PRESS && EditFocusedField(EditKey::Enter)) return;
    // With a field focused, a typed "c" stops here and reaches the field through OnChar instead.
    if (action != GLFW_PRESS || !self->_input || InputField::focused()) return;
    if (key == GLFW_KEY_C) self->_input->QueueKey(Key::C);
    if (key == GLFW_KEY_SPACE) self->_input->QueueKey(Key::Space);
}

// Characters as the keyboard layout makes them, after the key callback of the same key.
void Window::OnChar(GLFWwindow*, unsigned int codepoint) { TypeIntoFocusedField(static_cast<char32_t>(codepoint)); }

}  // namespace engine
