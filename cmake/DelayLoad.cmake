# launcher_delay_load(<target> <dll>...): in the Windows build the target loads each named system DLL on
# its first call into it instead of at process start. Loading user32, ole32 and oleaut32 (and what they
# pull in) more than doubles the start of a launcher that has no link to process, which needs none of them.
# The functions the target calls from <dll> are listed in delay_load/<dll>.def; a call to one not listed
# would bind the DLL at start again, which the check after linking refuses. Nothing on POSIX.
set(LAUNCHER_DELAY_LOAD_DIR ${CMAKE_CURRENT_LIST_DIR}/delay_load)

function(launcher_delay_load target)
  if(NOT WIN32)
    return()
  endif()
  # The 32-bit build binds the DLLs at start: the i686 dlltool of Debian's binutils 2.40 makes delay-import
  # libraries whose import slots stay empty (a program calling through one jumps to address 0; seen with
  # a one-call program, with and without --kill-at).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  set(libraries "")
  foreach(dll IN LISTS ARGN)
    set(def ${LAUNCHER_DELAY_LOAD_DIR}/${dll}.def)
    set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${dll}_delay.a)
    add_custom_command(OUTPUT ${library}
      COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-delaylib ${library} --dllname ${dll}.dll
      DEPENDS ${def} VERBATIM)
    list(APPEND libraries ${library})
  endforeach()
  add_custom_target(${target}_delay_load DEPENDS ${libraries})
  add_dependencies(${target} ${target}_delay_load)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${libraries})
  # Ahead of every object and library, so the delayed imports win over the normal import libraries that
  # the target's dependencies name; __delayLoadHelper2 comes from mingw's delayimp.
  target_link_options(${target} PRIVATE -Wl,--whole-archive ${libraries} -Wl,--no-whole-archive)
  target_link_libraries(${target} PRIVATE delayimp)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:${target}> "-DDLLS=${ARGN}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DelayLoadCheck.cmake
    VERBATIM)
endfunction()
