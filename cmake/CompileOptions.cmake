# Options every target of the project shares.
add_compile_options(-Wall -Wextra -Wshadow)
# A switch over an enum that misses one of its values is an error in every build: it is how the compiler
# names each place a new link command must reach (launcher/link_commands.h).
add_compile_options(-Werror=switch)

# Off by default: a newer compiler's new warnings should not break a user's build. scripts/test.sh turns it on.
option(LAUNCHER_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(LAUNCHER_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
  if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # mingw's GCC 12 reports a false -Wrestrict inside libstdc++'s char_traits where a literal is put in
    # front of a temporary string (u"..." + std::u16string(...)): still shown, never fatal.
    add_compile_options(-Wno-error=restrict)
  endif()
endif()

if(WIN32)
  # Unicode Win32 API, no min/max macros, Windows 7 API level.
  add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  # A launcher that runs on a bare Windows: no MinGW runtime DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Inline variables (the interface identifiers) would otherwise become "unique" symbols, which make glibc
  # keep a library loaded for good: no unloading of the in-process servers, no audit at unload. Clang
  # makes no such symbols and has no such option.
  add_compile_options(-fno-gnu-unique)
endif()

if(EMSCRIPTEN)
  # WebAssembly's own exceptions: smaller and faster than emscripten's JavaScript ones; Chromium runs them.
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()

if(LAUNCHER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(LAUNCHER_BUILD_FUZZ)
  # Coverage feedback from every library; the fuzz targets themselves link libFuzzer's driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# launcher_host_of_servers(<target>): a POSIX program that loads in-process servers (refcrm). The COM
# stand-in keeps per-thread state (error information) inside platform_com; the program exports its copy
# of the automation API, and only that, so that a server loaded into it shares that one, as both share
# oleaut32 on Windows.
function(launcher_host_of_servers target)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE -Wl,--dynamic-list=${PROJECT_SOURCE_DIR}/platform/com/exports-posix.list)
  endif()
endfunction()
