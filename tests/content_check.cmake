# The room design list's checks (tools/content/test_rooms.py): the shipped list passes them, and a
# room that breaks a rule stops the generator with its name.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME content_room_design_list COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/content/test_rooms.py
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(content_room_design_list PROPERTIES LABELS "room" TIMEOUT 120)
else()
  message(WARNING "python3 not found: the room design list is not checked (apt install python3)")
endif()
