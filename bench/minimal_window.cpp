// The floor the start-up benchmark measures the game against: a GLFW program that opens a
// GL 3.3 window of the game's size, clears it, swaps, and says when that frame was shown, the
// same way `quayside --quit-after-frames` does. With a frame count it goes on clearing and
// swapping, for the peak-memory floor.
//
//   minimal_window [FRAMES]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <time.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/render/gl/gl_compat.h"

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (!glfwInit()) return 3;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(540, 960, "minimal", nullptr, nullptr);
    if (!window) return 3;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    for (int i = 0; i < frames; ++i) {
        glfwPollEvents();
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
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
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
