# Save files against a real .NET runtime: the game's files must read in its BinaryFormatter into
# classes of the same names and members, and files it writes must load in the game. Runs only
# where mono and its C# compiler are installed.
find_program(RR_MCS mcs)
find_program(RR_MONO mono)
if(RR_MCS AND RR_MONO)
  set(nrbf_data ${CMAKE_CURRENT_LIST_DIR}/data/nrbf)
  set(nrbf_out ${CMAKE_BINARY_DIR}/nrbf_interop)

  add_executable(nrbf_interop_tool ${nrbf_data}/interop_tool.cpp)
  target_link_libraries(nrbf_interop_tool PRIVATE game_all)

  add_test(NAME nrbf_interop_build_dotnet
    COMMAND ${CMAKE_COMMAND} -DMCS=${RR_MCS} -DSRC=${nrbf_data} -DOUT=${nrbf_out} -P ${nrbf_data}/build_dotnet.cmake)
  set_tests_properties(nrbf_interop_build_dotnet PROPERTIES FIXTURES_SETUP nrbf_dotnet LABELS minigame)

  foreach(direction game_to_dotnet dotnet_to_game)
    foreach(sample fresh progress nulls)
      set(name nrbf_interop_${direction}_${sample})
      add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DDIRECTION=${direction} -DSAMPLE=${sample}
          -DTOOL=$<TARGET_FILE:nrbf_interop_tool> -DMONO=${RR_MONO} -DEXE=${nrbf_out}/RoomRenovation.Game.exe
          -DDIR=${nrbf_out}/${direction}_${sample} -P ${nrbf_data}/run_interop.cmake)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED nrbf_dotnet LABELS minigame TIMEOUT 60)
    endforeach()
  endforeach()
else()
  message(STATUS "mono or mcs not found: the .NET save-file interop checks are skipped")
endif()
