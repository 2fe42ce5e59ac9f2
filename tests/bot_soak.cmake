# A short soak in CI: adversarial runs of the bot with kills, each folder played to the end of
# its game; the sanitizer build plays one game, the release build a handful.
# Off by default until the game runs clean under it (RR_BOT_SOAK=ON to run it now).
option(RR_BOT_SOAK "Register the bot's short soak with CTest" OFF)
find_package(Python3 COMPONENTS Interpreter)
if(RR_BOT_SOAK AND Python3_Interpreter_FOUND AND TARGET rr_bot_cmd)
  if(RR_SANITIZE)
    set(soak_games 1)
    set(soak_jobs 1)
  else()
    set(soak_games 4)
    set(soak_jobs 4)
  endif()
  add_test(NAME bot_soak
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/soak --bot $<TARGET_FILE:rr_bot_cmd>
            --games ${soak_games} --plays 200 --jobs ${soak_jobs} --kills --seed 7 --days 2 --timeout 900)
  set_tests_properties(bot_soak PROPERTIES LABELS bot TIMEOUT 1200)
endif()
