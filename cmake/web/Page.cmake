# The browser build's program and its page, laid out in PUPPY_WEB_OUT: index.html beside the module
# (puppysalon.js, .wasm, the worker script), the game's files in puppysalon.data (loaded by
# puppysalon.data.js), the web app manifest with its icons, and the service worker.
set(PUPPY_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is laid out")
set(src_dir ${CMAKE_SOURCE_DIR}/src)

# What the browser has in place of these: fetch for libcurl, a random stored id for the machine's.
set_source_files_properties(${src_dir}/runtime/io/CurlTransport.cpp ${src_dir}/corvane/extension/DesktopDevicePlugin.cpp
  DIRECTORY ${src_dir} PROPERTIES HEADER_FILE_ONLY ON)
set_target_properties(puppysalon PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PUPPY_WEB_OUT})
target_link_options(puppysalon PRIVATE
  -sENVIRONMENT=web,worker
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  # growth with threads costs only the JavaScript side (the page script), which is small
  -sINITIAL_MEMORY=256MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -Wno-pthreads-mem-growth
  # workers made at start: a thread started later waits for the main thread to yield
  -sPTHREAD_POOL_SIZE=4
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency','ccall']"
  # SDL's audio resumes the page's AudioContext on the first tap (a file: the names hold '$')
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json)

# The game's files, packaged apart from the module so that either can change alone. Fonts are the
# system's faces that fonts.conf names, cut down to the characters the game can show; the large
# scripts' faces are a package of their own, which only a page in such a language loads.
set(data_root ${CMAKE_BINARY_DIR}/data-root)
set(packager python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE server_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/data/*)
add_custom_command(OUTPUT ${data_root}/fonts.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${data_root}/fonts ${data_root}/fonts-extra
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/fonts.py ${CMAKE_SOURCE_DIR} ${data_root}/fonts
          ${data_root}/fonts-extra
  COMMAND ${CMAKE_COMMAND} -E touch ${data_root}/fonts.stamp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fonts.py ${asset_files} ${server_data}
  COMMENT "Cutting the fonts down to the game's characters" VERBATIM)
add_custom_command(OUTPUT ${PUPPY_WEB_OUT}/puppysalon.data ${PUPPY_WEB_OUT}/puppysalon.data.js
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${data_root}/puppysalon
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${data_root}/puppysalon
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/config/settings.json ${data_root}/puppysalon/settings.json
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/assets/application.xml
          -DDEST=${data_root}/puppysalon/application.xml -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_LIST_DIR}/descriptor.cmake
  COMMAND ${packager} ${PUPPY_WEB_OUT}/puppysalon.data --preload ${data_root}/puppysalon@/puppysalon
          ${data_root}/fonts@/usr/share/fonts --js-output=${PUPPY_WEB_OUT}/puppysalon.data.js --no-node
  COMMAND ${packager} ${PUPPY_WEB_OUT}/puppysalon-fonts.data --preload ${data_root}/fonts-extra@/usr/share/fonts/extra
          --js-output=${PUPPY_WEB_OUT}/puppysalon-fonts.data.js --no-node
  DEPENDS ${asset_files} ${data_root}/fonts.stamp ${CMAKE_SOURCE_DIR}/config/settings.json
          ${CMAKE_CURRENT_LIST_DIR}/descriptor.cmake
  COMMENT "Packaging the game's files for the page" VERBATIM)

# The manifest's icons, drawn from a puppy's portrait as the desktop's are.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_source ${CMAKE_SOURCE_DIR}/assets/art/pets/p1_portrait.svg)
set(icons)
foreach(size 192 512)
  set(png ${PUPPY_WEB_OUT}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -a -b "#fff6e5" ${icon_source} -o ${png}
    DEPENDS ${icon_source} VERBATIM)
  list(APPEND icons ${png})
endforeach()

# The page's own files; the service worker learns the version so that a new build replaces the
# old cache.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
set(page_outputs)
foreach(file IN LISTS page_files)
  get_filename_component(name ${file} NAME)
  list(APPEND page_outputs ${PUPPY_WEB_OUT}/${name})
endforeach()
add_custom_command(OUTPUT ${page_outputs}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DDEST=${PUPPY_WEB_OUT} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_LIST_DIR}/page-files.cmake
  DEPENDS ${page_files} ${CMAKE_CURRENT_LIST_DIR}/page-files.cmake
  COMMENT "Copying the page" VERBATIM)
add_custom_target(web_page ALL DEPENDS ${PUPPY_WEB_OUT}/puppysalon.data ${icons} ${page_outputs})
add_dependencies(puppysalon web_page)
