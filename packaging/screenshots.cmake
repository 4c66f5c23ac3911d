# The AppStream screenshots, taken from the game's own snapshots: the built-in player plays it
# headless, as a new player whose files stay in WORK, and a few of its pictures are kept.
# cmake -DPROGRAM=<puppysalon> -DWORK=<folder> -DDEST=<folder> -P screenshots.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${DEST})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
          HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/data
          PUPPY_PRIVATE_DIR=${WORK}/private PUPPY_DOCUMENTS_DIR=${WORK}/shared PUPPY_HOME_DIR=${WORK}/shared
          PUPPY_AUTOPLAY_PET=3 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          ${PROGRAM} --headless --autoplay --snapshots ${WORK}/snapshots
  OUTPUT_FILE ${WORK}/play.log ERROR_FILE ${WORK}/play.log
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "screenshots: the built-in player failed (${result}), see ${WORK}/play.log")
endif()
# Scene snapshots by the name they are shown under.
set(shots title=pass1-scene-00-enter choice=pass1-scene-01-enter bath=pass1-scene-03-done
          teeth=pass1-scene-08-enter finale=pass1-scene-15-enter)
foreach(shot IN LISTS shots)
  string(REPLACE "=" ";" pair ${shot})
  list(GET pair 0 name)
  list(GET pair 1 snapshot)
  if(NOT EXISTS ${WORK}/snapshots/${snapshot}.png)
    message(FATAL_ERROR "screenshots: the player took no ${snapshot}.png")
  endif()
  file(COPY_FILE ${WORK}/snapshots/${snapshot}.png ${DEST}/${name}.png ONLY_IF_DIFFERENT)
endforeach()
