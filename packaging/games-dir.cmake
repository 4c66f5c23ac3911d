# Debian keeps the programs of a game in /usr/games: the packages move them there. They find their
# files from their own folder (../share/puppysalon), which /usr/games has as /usr/bin does. The
# compiler's .comment section goes too: it tells nothing the package does not.
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*${CPACK_PACKAGING_INSTALL_PREFIX}/bin)
if(NOT staged)
  message(FATAL_ERROR "no programs staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin")
endif()
foreach(bin IN LISTS staged)
  file(GLOB programs ${bin}/*)
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${OBJCOPY} --remove-section=.comment ${program} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  get_filename_component(usr ${bin} DIRECTORY)
  file(RENAME ${bin} ${usr}/games)
endforeach()
