# Copies the page's files, writing the build's version into those that name it (@VERSION@).
# cmake -DSOURCE=<web folder> -DDEST=<page folder> -DVERSION=<x.y.z> -P page-files.cmake
file(GLOB files ${SOURCE}/*)
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${DEST}/${name} @ONLY)
endforeach()
