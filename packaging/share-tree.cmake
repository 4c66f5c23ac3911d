# Lays out the build tree's share/puppysalon as an install has it, so that the programs find their
# files the same way in both: links to the assets, the settings and the server's data, and the
# descriptor with the project's version.
# cmake -DSOURCE=<source tree> -DDEST=<build>/share/puppysalon -DVERSION=<x.y.z> -P share-tree.cmake
file(MAKE_DIRECTORY ${DEST})

function(link target name)
  if(IS_SYMLINK ${DEST}/${name})
    file(READ_SYMLINK ${DEST}/${name} current)
    if(current STREQUAL target)
      return()
    endif()
  endif()
  file(REMOVE_RECURSE ${DEST}/${name})
  file(CREATE_LINK ${target} ${DEST}/${name} SYMBOLIC)
endfunction()

# An entry gone from the sources leaves no dangling link behind.
file(GLOB present RELATIVE ${DEST} ${DEST}/*)
foreach(name IN LISTS present)
  if(IS_SYMLINK ${DEST}/${name} AND NOT EXISTS ${DEST}/${name})
    file(REMOVE ${DEST}/${name})
  endif()
endforeach()

file(GLOB entries RELATIVE ${SOURCE}/assets ${SOURCE}/assets/*)
list(REMOVE_ITEM entries application.xml settings.json devserver)
foreach(name IN LISTS entries)
  link(${SOURCE}/assets/${name} ${name})
endforeach()
link(${SOURCE}/config/settings.json settings.json)
link(${SOURCE}/server/data devserver)

file(READ ${SOURCE}/assets/application.xml descriptor)
string(REGEX REPLACE "<versionNumber>[^<]*</versionNumber>" "<versionNumber>${VERSION}</versionNumber>"
  descriptor "${descriptor}")
file(WRITE ${DEST}/application.xml.new "${descriptor}")
file(COPY_FILE ${DEST}/application.xml.new ${DEST}/application.xml ONLY_IF_DIFFERENT)
file(REMOVE ${DEST}/application.xml.new)
