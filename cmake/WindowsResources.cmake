# launcher_windows_resources(<target> DESCRIPTION <text> [PROGRAM]): the Windows build gives the target's
# file a version resource from the project's one version number; a PROGRAM also gets the application
# manifest and the launcher's icon (the first icon, which "launcher.exe,0" names). Nothing on POSIX.
if(WIN32)
  enable_language(RC)
endif()

set(LAUNCHER_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../installer/resources)

function(launcher_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROGRAM" "DESCRIPTION" "")
  get_filename_component(resources "${LAUNCHER_RESOURCES_DIR}" ABSOLUTE)

  get_target_property(type ${target} TYPE)
  get_target_property(LAUNCHER_RC_NAME ${target} OUTPUT_NAME)
  if(NOT LAUNCHER_RC_NAME)
    set(LAUNCHER_RC_NAME ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(LAUNCHER_RC_FILE ${LAUNCHER_RC_NAME}.dll)
    set(LAUNCHER_RC_FILETYPE VFT_DLL)
  else()
    set(LAUNCHER_RC_FILE ${LAUNCHER_RC_NAME}.exe)
    set(LAUNCHER_RC_FILETYPE VFT_APP)
  endif()
  set(LAUNCHER_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(LAUNCHER_RC_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(LAUNCHER_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

  set(LAUNCHER_RC_EXTRA "")
  set(depends "")
  if(arg_PROGRAM)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${resources}/app.manifest ${manifest} @ONLY)
    # 1 = CREATEPROCESS_MANIFEST_RESOURCE_ID, 24 = RT_MANIFEST.
    string(APPEND LAUNCHER_RC_EXTRA "1 24 \"${manifest}\"\n1 ICON \"${resources}/launcher.ico\"\n")
    list(APPEND depends ${manifest} ${resources}/launcher.ico)
  endif()

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${resources}/version.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
