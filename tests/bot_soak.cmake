# A short soak in CI: adversarial plays of the bot on a few data folders at once, about half of
# them killed at a random moment and the next started on the same folder (a folder whose game is
# done starts afresh). The release build plays four dozen plays on four folders, the sanitizer
# build ten short ones on two.
option(RR_BOT_SOAK "Register the bot's short soak with CTest" ON)
find_package(Python3 COMPONENTS Interpreter)
if(RR_BOT_SOAK AND Python3_Interpreter_FOUND AND TARGET rr_bot_cmd)
  if(RR_SANITIZE)
    set(soak_jobs 2)
    # A sanitized play runs about a tenth as fast: later kills reach the same game moments.
    set(soak_args --plays 10 --min-seconds 60 --max-seconds 300 --kill-within 20 --timeout 600)
  else()
    set(soak_jobs 4)
    set(soak_args --plays 48 --min-seconds 120 --max-seconds 900 --timeout 600)
  endif()
  add_test(NAME bot_soak
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/soak --bot $<TARGET_FILE:rr_bot_cmd>
            --jobs ${soak_jobs} --kills --seed 7 ${soak_args})
  # It takes as many cores as it plays folders, and starts first: it is the longest test.
  set_tests_properties(bot_soak PROPERTIES LABELS bot TIMEOUT 900 PROCESSORS ${soak_jobs} COST 100000
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
