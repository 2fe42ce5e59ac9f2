# The game's own process started on each hostile input of the e2e suite: it reaches "Active!",
# runs to its end and stays within the headless memory budget. Not under the sanitizers, whose
# shadow memory is no measure of the game's.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND NOT RR_SANITIZE AND TARGET tests_e2e AND TARGET room_renovation)
  add_test(NAME hostile_inputs_whole_process
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/hostile_start_check.py
            --tests $<TARGET_FILE:tests_e2e> --game $<TARGET_FILE:room_renovation> --seconds 20 --budget-mib 32 --jobs 5
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(hostile_inputs_whole_process PROPERTIES LABELS e2e TIMEOUT 300)
endif()
