# launcher_platform_sources(<out-var> <dir>): the .cpp files of a folder for this build. A seam's
# "-win32.cpp" file goes into the Windows build, its "-posix.cpp" file into the POSIX one; the web build
# (emscripten) takes a seam's "-web.cpp" file where it has one, else its "-posix.cpp" file. Other files
# go into every build. Only folders with such seams use it (platform/, platform/com/, refcrm/); the
# others list their files.
function(launcher_platform_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(result)
  foreach(file IN LISTS all)
    if(file MATCHES "-win32\\.cpp$")
      if(WIN32)
        list(APPEND result "${file}")
      endif()
    elseif(file MATCHES "-web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND result "${file}")
      endif()
    elseif(file MATCHES "^(.*)-posix\\.cpp$")
      if(NOT WIN32 AND NOT (EMSCRIPTEN AND EXISTS "${CMAKE_MATCH_1}-web.cpp"))
        list(APPEND result "${file}")
      endif()
    else()
      list(APPEND result "${file}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
