# Cross-builds for x86_64 Windows with Debian's mingw-w64 and an unpacked Windows kit (Qt,
# QtKeychain and QCoro built for mingw-w64). The kit's prefix comes from VELMORA_WINDOWS_KIT_PREFIX
# (a cache or environment variable); scripts/build-windows unpacks the kit and sets it.
if(NOT VELMORA_WINDOWS_KIT_PREFIX)
    set(VELMORA_WINDOWS_KIT_PREFIX "$ENV{VELMORA_WINDOWS_KIT_PREFIX}")
endif()
set(kit_toolchain "${VELMORA_WINDOWS_KIT_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
if(NOT EXISTS "${kit_toolchain}")
    message(FATAL_ERROR "No unpacked Windows kit at '${VELMORA_WINDOWS_KIT_PREFIX}': "
                        "run scripts/build-windows, or set VELMORA_WINDOWS_KIT_PREFIX")
endif()
# Try-compiles run with a toolchain of their own; they need the prefix too.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_WINDOWS_KIT_PREFIX)
set(VELMORA_WINDOWS_KIT_PREFIX "${VELMORA_WINDOWS_KIT_PREFIX}" CACHE PATH "Unpacked Windows kit")
include("${kit_toolchain}")
