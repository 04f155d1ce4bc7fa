#include "platform/window/window.h"

#include <algorithm>

#include "platform/render/gl/gl_compat.h"  // before GLFW, which then includes no GL header itself
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>


namespace engine {
namespace {

// GLFW is process-wide; windows share one initialisation.
int liveWindows = 0;
std::string lastGlfwError;

void OnGlfwError(int code, const char* description) {
    lastGlfwError = description ? description : "unknown error";
    lastGlfwError += " (GLFW " + std::to_string(code) + ")";
}

Window* Owner(GLFWwindow* window) { return static_cast<Window*>(glfwGetWindowUserPointer(window)); }

}  // namespace

Vec2 CursorToScreen(double cursorX, double cursorY, int windowWidth, int windowHeight, int framebufferWidth,
                    int framebufferHeight) {
    double sx = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
    double sy = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
    return {static_cast<float>(cursorX * sx), static_cast<float>(framebufferHeight - cursorY * sy)};
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    glfwSetErrorCallback(OnGlfwError);
    if (liveWindows == 0 && !glfwInit()) {
        error = "cannot open a window: " + (lastGlfwError.empty() ? std::string("no display") : lastGlfwError);
        return nullptr;
    }
    glfwDefaultWindowHints();
#if QUAYSIDE_GL_ES
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    // The scene draws into its own multisampled target; the window only shows the result.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);

    GLFWwindow* handle = glfwCreateWindow(std::max(1, options.width), std::max(1, options.height),
                                          options.title.c_str(), nullptr, nullptr);
    if (!handle) {
        error = "cannot create a GL 3.3 window: " + (lastGlfwError.empty() ? std::string("unknown reason") : lastGlfwError);
        if (liveWindows == 0) glfwTerminate();
        return nullptr;
    }
    ++liveWindows;
    std::unique_ptr<Window> window(new Window());
    window->_window = handle;
    glfwSetWindowUserPointer(handle, window.get());
    glfwMakeContextCurrent(handle);
    glfwSetFramebufferSizeCallback(handle, OnFramebufferSize);
    glfwSetCursorPosCallback(handle, OnCursor);
    glfwSetMouseButtonCallback(handle, OnButton);
    glfwSetKeyCallback(handle, OnKey);
    window->RefreshSize();
    window->SetSwapInterval(1);
    return window;
}

Window::~Window() {
    if (!_window) return;
    glfwDestroyWindow(_window);
    if (--liveWindows == 0) glfwTerminate();
}

void Window::AttachInput(Input* input) {
    _input = input;
    RefreshSize();
}

void Window::RefreshSize() {
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    // A minimised window reports 0 x 0; the camera keeps the last real aspect meanwhile.
    if (_input && _framebufferWidth > 0 && _framebufferHeight > 0) _input->SetScreenSize(_framebufferWidth, _framebufferHeight);
}

void Window::MakeCurrent() { glfwMakeContextCurrent(_window); }
void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(_window); }

void Window::SetSwapInterval(int interval) {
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
    self->_buttonHeld = action == GLFW_PRESS;
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    auto kind = action == GLFW_PRESS ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
    self->QueuePointer(kind, x, y);
}

void Window::OnKey(GLFWwindow* window, int key, int, int action, int) {
    Window* self = Owner(window);
    if (action != GLFW_PRESS || !self->_input) return;
    if (key == GLFW_KEY_C) self->_input->QueueKey(Key::C);
    if (key == GLFW_KEY_SPACE) self->_input->QueueKey(Key::Space);
}

}  // namespace engine
