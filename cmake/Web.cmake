# The browser build (Emscripten). The header-only libraries come from the Debian packages the
# native build uses, through links to their own folders only (never all of /usr/include, whose
# C library headers are not the browser's); GLFW, OpenAL and WebGL 2 are Emscripten's own.
set(QUAYSIDE_WEB_INCLUDE ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${QUAYSIDE_WEB_INCLUDE})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  if(NOT EXISTS ${QUAYSIDE_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${QUAYSIDE_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${QUAYSIDE_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${QUAYSIDE_WEB_INCLUDE})
set(STB_INCLUDE_DIRS ${QUAYSIDE_WEB_INCLUDE}/stb)
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(glfw INTERFACE IMPORTED)  # unused: the page owns the canvas
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenALLibrary INTERFACE IMPORTED)
target_link_libraries(OpenALLibrary INTERFACE openal)

# The per-frame error guard catches exceptions, which Emscripten leaves off by default.
add_compile_options(-fexceptions)
# This toolchain has only <experimental/coroutine>; its deprecation notice has no remedy here.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
