# launcher_platform_sources(<out-var> <dir>): the .cpp files of a folder for this build. A seam's
# "-win32.cpp" file goes into the Windows build, its "-posix.cpp" file into the POSIX one; other files
# go into both. Only folders with such seams use it (platform/, platform/com/, refcrm/); the others list
# their files.
function(launcher_platform_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(result)
  foreach(file IN LISTS all)
    if(file MATCHES "-win32\\.cpp$")
      if(WIN32)
        list(APPEND result "${file}")
      endif()
    elseif(file MATCHES "-posix\\.cpp$")
      if(NOT WIN32)
        list(APPEND result "${file}")
      endif()
    else()
      list(APPEND result "${file}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
