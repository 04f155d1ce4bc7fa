// The floor the start-up benchmark measures the game against: a GLFW program that opens a
// GL 3.3 window of the game's size, clears it, swaps, and says when that frame was shown, the
// same way `quayside --quit-after-frames` does. With a frame count it goes on clearing and
// swapping, for the peak-memory floor. With --draw it also draws one triangle with a one-line
// shader program each frame: the floor of any program that draws with shaders, which on a
// software renderer includes its shader compiler.
//
//   minimal_window [FRAMES] [--draw]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <time.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/shader.h"

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    bool draw = argc > 2 && std::strcmp(argv[2], "--draw") == 0;
    if (!glfwInit()) return 3;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(540, 960, "minimal", nullptr, nullptr);
    if (!window) return 3;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    GLuint vao = 0;
    auto triangle = std::make_unique<engine::gl::Program>();
    if (draw) {
        std::string error;
        const char* vertex = "void main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), 0.0, 1.0); }\n";
        const char* fragment = "out vec4 colour;\nvoid main() { colour = vec4(1.0, 0.8, 0.2, 1.0); }\n";
        if (!triangle->Build("triangle", vertex, fragment, error)) {
            std::fprintf(stderr, "minimal_window: %s\n", error.c_str());
            return 3;
        }
        glGenVertexArrays(1, &vao);
    }
    for (int i = 0; i < frames; ++i) {
        glfwPollEvents();
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (draw) {
            triangle->Use();
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glfwSwapBuffers(window);
        if (i == 0) {
            glFinish();
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first frame shown at %.6f s (monotonic clock)\n",
                        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
            std::fflush(stdout);
        }
        if (frames > 1) {
            timespec pause{0, 16'666'666};
            nanosleep(&pause, nullptr);
        }
    }
    if (vao) glDeleteVertexArrays(1, &vao);
    triangle.reset();  // while its context is current
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
