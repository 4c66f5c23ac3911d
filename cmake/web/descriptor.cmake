# The application descriptor with the project's version, as the desktop's share tree has it.
# cmake -DSOURCE=<application.xml> -DDEST=<file> -DVERSION=<x.y.z> -P descriptor.cmake
file(READ ${SOURCE} descriptor)
string(REGEX REPLACE "<versionNumber>[^<]*</versionNumber>" "<versionNumber>${VERSION}</versionNumber>"
  descriptor "${descriptor}")
file(WRITE ${DEST} "${descriptor}")
