# Authenticode signatures of the Windows build's shipped files (scripts/sign.sh): each is signed right
# after it is made, with the certificate that LAUNCHER_SIGN_PFX and LAUNCHER_SIGN_PASSWORD name in the
# build's environment (LAUNCHER_SIGN_TIMESTAMP_URL optional). Without them every file is built unsigned,
# and the build says so for each.
set(LAUNCHER_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/sign.sh)
if(WIN32)
  find_program(OSSLSIGNCODE_PROGRAM osslsigncode)
  if(NOT OSSLSIGNCODE_PROGRAM)
    message(STATUS "Signing: osslsigncode missing (scripts/setup.sh installs it); a build with a certificate fails")
  endif()
endif()

# launcher_sign(<target>): a program or DLL of the Windows build signed after every link.
function(launcher_sign target)
  if(NOT WIN32)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND bash ${LAUNCHER_SIGN_SCRIPT} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
