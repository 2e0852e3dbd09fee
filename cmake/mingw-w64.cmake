# Cross-compiles for 64-bit Windows with Debian's mingw-w64 and runs what it builds under Wine.
#   cmake -G Ninja -S . -B build/mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DGLIMMORA_GUI=OFF
# The "-posix" compilers are named on purpose: the win32-threads variant has no std::mutex,
# which GoogleTest needs, and installing it changes what the unsuffixed names point at.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLIMMORA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLIMMORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIMMORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIMMORA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GLIMMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static an executable that uses threads needs the compiler's DLLs beside it, and
# Wine ends it with code 53 and no message when they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests (and their discovery) run through Wine in a prefix of the build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
