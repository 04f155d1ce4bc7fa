#pragma once
// The desktop window: a GLFW window with a GL 3.3 core context, feeding the engine's input.
//
// The pointer goes to the engine in framebuffer pixels with the origin at the bottom left, the
// same pixels the renderer draws and the camera's rays use, so clicks land where they look
// on high-density screens too.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/input/input.h"

struct GLFWwindow;

namespace engine {

struct WindowOptions {
    int width = 540;  // screen units; portrait, like the phone the game is made for
    int height = 960;
    std::string title;  // the program names its window
    bool visible = true;  // hidden windows still render offscreen, for tests
    bool resizable = true;
};

// Typing. While an interface field is focused, typed characters and the editing keys go to it
// (and not to the game, so typing a "c" is not the tester's currency key). Each returns
// whether a field took the key.
enum class EditKey { Backspace, Enter };
bool TypeIntoFocusedField(char32_t codepoint);
bool EditFocusedField(EditKey key);
std::string EncodeUtf8(char32_t codepoint);  // U+FFFD for what is no code point

// Cursor coordinates (window units, top left, y down) to input pixels (framebuffer pixels,
// bottom left, y up).
Vec2 CursorToScreen(double cursorX, double cursorY, int windowWidth, int windowHeight, int framebufferWidth,
                    int framebufferHeight);

class Window {
public:
    // Null, with `error` set, when there is no display or no suitable GL context.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pointer and keys go to this input from now on; the screen size is kept in step with the
    // framebuffer (at once, and on every resize).
    void AttachInput(Input* input);

    // Makes this window's GL context the thread's current one (after another window's use).
    void MakeCurrent();
    void PollEvents();
    void SwapBuffers();
    // 0 off, 1 every vertical blank, 2 every other one. Applied only when it changes.
    void SetSwapInterval(int interval);

    bool shouldClose() const;
    void RequestClose();
    // Iconified, or a zero-sized framebuffer: nothing to draw into.
    bool minimised() const;
    int framebufferWidth() const { return _framebufferWidth; }
    int framebufferHeight() const { return _framebufferHeight; }
    GLFWwindow* handle() const { return _window; }

private:
    Window() = default;
    static void OnFramebufferSize(GLFWwindow* window, int width, int height);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnButton(GLFWwindow* window, int button, int action, int mods);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int codepoint);
    void QueuePointer(PointerEvent::Kind kind, double x, double y);
    void RefreshSize();

    GLFWwindow* _window = nullptr;
    Input* _input = nullptr;
    int _framebufferWidth = 0, _framebufferHeight = 0;
    int _swapInterval = -1;
    bool _buttonHeld = false;
};

}  // namespace engine
