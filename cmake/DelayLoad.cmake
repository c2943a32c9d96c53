# launcher_delay_load(<target> <dll>...): in the Windows build the target loads each named system DLL on
# its first call into it instead of at process start. Loading user32, ole32 and oleaut32 (and what they
# pull in) more than doubles the start of a launcher that has no link to process, which needs none of them.
# The functions the target calls from <dll> are listed in delay_load/<dll>.def; a call to one not listed
# would bind the DLL at start again, which the check after linking refuses. Nothing on POSIX.
# Each function is listed with its stdcall decoration (name@bytes of arguments), which a 32-bit build
# links against (--kill-at imports it from the DLL by its plain name); the 64-bit build has no
# decoration and takes a copy of the list without it.
#
# The 32-bit build (windows-x86) loads the DLLs at start for now: binutils' dlltool (2.40, Debian's)
# writes 32-bit delay-import libraries whose address table entries carry no relocation, so each entry
# stays 0 in the program instead of pointing at its loading thunk, and the first call into a delayed DLL
# jumps to address 0 (the x86 launcher crashed at CoInitializeEx). The 64-bit libraries are right.
set(LAUNCHER_DELAY_LOAD_DIR ${CMAKE_CURRENT_LIST_DIR}/delay_load)

function(launcher_delay_load target)
  if(NOT WIN32 OR CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  set(libraries "")
  foreach(dll IN LISTS ARGN)
    set(def ${LAUNCHER_DELAY_LOAD_DIR}/${dll}.def)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
      file(READ ${def} listed)
      string(REGEX REPLACE "@[0-9]+" "" listed "${listed}")
      set(def ${CMAKE_CURRENT_BINARY_DIR}/${dll}_delay.def)
      file(WRITE ${def} "${listed}")
    endif()
    set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${dll}_delay.a)
    add_custom_command(OUTPUT ${library}
      COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${def} --output-delaylib ${library} --dllname ${dll}.dll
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
