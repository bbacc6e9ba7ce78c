# Cross build of the plug-in for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686).
# The -posix variant of the compiler is used because the host runs std::thread; the
# threading runtime, libstdc++ and libgcc are linked statically so that the DLL and the
# executables import nothing beyond what Windows itself ships.
#
# The header-only dependencies (RapidJSON, Boost) are taken from a staging folder that holds
# links to Debian's copies of just those two header trees, so that the cross build never
# searches the Linux system include folder. scripts/windows-build.sh creates the folder and
# passes it as GROUPER_WIN32_STAGING; without it the build looks in <build>/staging.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GROUPER_MINGW_TRIPLE i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${GROUPER_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${GROUPER_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${GROUPER_MINGW_TRIPLE}-windres)
find_program(CMAKE_AR NAMES ${GROUPER_MINGW_TRIPLE}-gcc-ar-posix ${GROUPER_MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB NAMES ${GROUPER_MINGW_TRIPLE}-gcc-ranlib-posix ${GROUPER_MINGW_TRIPLE}-ranlib)

if(NOT GROUPER_WIN32_STAGING)
  set(GROUPER_WIN32_STAGING ${CMAKE_BINARY_DIR}/staging)
endif()
# Try-compile projects inherit the staging folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GROUPER_WIN32_STAGING)

set(CMAKE_FIND_ROOT_PATH /usr/${GROUPER_MINGW_TRIPLE} ${GROUPER_WIN32_STAGING})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing from the MinGW runtime is left for Windows to find at load time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
