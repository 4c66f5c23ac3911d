# Debian keeps the programs of a game in /usr/games: the package moves them there. They find their
# files from their own folder (../share/puppysalon), which /usr/games has as /usr/bin does.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${usr}/bin)
  message(FATAL_ERROR "no programs staged in ${usr}/bin")
endif()
file(RENAME ${usr}/bin ${usr}/games)
