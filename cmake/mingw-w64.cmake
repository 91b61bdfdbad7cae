# CMake toolchain for the Windows build: x86_64-w64-mingw32 with POSIX
# threads (Debian's g++-mingw-w64-x86-64-posix), finding Qt, the MariaDB
# client and libcurl in the per-machine cache that scripts/windows-sdk builds.
#
#   cmake -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The cache's prefix is ZARN_WINDOWS_SDK (CMake variable or environment);
# without it the script is asked where the cache for the installed source
# and compiler versions lies (scripts/windows-sdk --print-prefix).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZARN_MINGW_TRIPLE x86_64-w64-mingw32)

# The -posix variants: std::thread and std::mutex need the winpthreads model.
set(CMAKE_C_COMPILER ${ZARN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZARN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZARN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZARN_WINDOWS_SDK AND DEFINED ENV{ZARN_WINDOWS_SDK})
  set(ZARN_WINDOWS_SDK "$ENV{ZARN_WINDOWS_SDK}")
endif()
if(NOT ZARN_WINDOWS_SDK)
  execute_process(
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-sdk" --print-prefix
    OUTPUT_VARIABLE ZARN_WINDOWS_SDK
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _zarn_sdk_result)
  if(NOT _zarn_sdk_result EQUAL 0 OR NOT ZARN_WINDOWS_SDK)
    message(FATAL_ERROR "mingw-w64.cmake: cannot tell where the Windows SDK lies; run scripts/windows-sdk")
  endif()
endif()
set(ZARN_WINDOWS_SDK "${ZARN_WINDOWS_SDK}" CACHE PATH
    "Prefix of the Windows libraries built by scripts/windows-sdk")
# try_compile projects read the toolchain again; hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARN_WINDOWS_SDK)

# Target libraries and headers only from the SDK and the MinGW sysroot;
# programs (moc, uic, rcc, wine) from the host.
set(CMAKE_FIND_ROOT_PATH "${ZARN_WINDOWS_SDK}" /usr/${ZARN_MINGW_TRIPLE})
set(CMAKE_PREFIX_PATH "${ZARN_WINDOWS_SDK}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's host tools are Debian's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# pkg-config answers for the target (libmariadb.pc, libcurl.pc), not the host.
set(ENV{PKG_CONFIG_LIBDIR} "${ZARN_WINDOWS_SDK}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tests and tools built for Windows run under Wine, with the SDK's DLLs on
# the path (scripts/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run;${ZARN_WINDOWS_SDK}")
