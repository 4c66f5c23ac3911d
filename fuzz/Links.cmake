# What a fuzz target links besides the test runtime: the lowest layer holding the reader of its
# input, so that it builds and runs without the layers above. Unlisted targets link the game.
set(fuzz_links_consent game_dialogs)
set(fuzz_links_localization corvane)
set(fuzz_links_svg rt)

function(fuzz_link_libraries target name)
  if(DEFINED fuzz_links_${name})
    target_link_libraries(${target} PRIVATE ${fuzz_links_${name}} rt_testing)
  else()
    target_link_libraries(${target} PRIVATE game rt_testing)
  endif()
endfunction()
