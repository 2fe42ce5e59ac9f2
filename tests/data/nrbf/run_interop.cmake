# One interop check: -DDIRECTION=game_to_dotnet|dotnet_to_game -DSAMPLE=<name> -DTOOL=<game tool>
# -DMONO=<mono> -DEXE=<RoomRenovation.Game.exe> -DDIR=<scratch data folder>
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/hollowby)
set(file ${DIR}/hollowby/${SAMPLE}.wx)
if(DIRECTION STREQUAL "game_to_dotnet")
  execute_process(COMMAND ${TOOL} write ${SAMPLE} ${DIR} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${MONO} ${EXE} check ${SAMPLE} ${file} COMMAND_ERROR_IS_FATAL ANY)
elseif(DIRECTION STREQUAL "dotnet_to_game")
  execute_process(COMMAND ${MONO} ${EXE} write ${SAMPLE} ${file} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${TOOL} check ${SAMPLE} ${DIR} COMMAND_ERROR_IS_FATAL ANY)
  # The progress the game read from the runtime's file, saved again by the game.
  execute_process(COMMAND ${MONO} ${EXE} check ${SAMPLE} ${DIR}/hollowby/${SAMPLE}_again.wx COMMAND_ERROR_IS_FATAL ANY)
else()
  message(FATAL_ERROR "unknown direction ${DIRECTION}")
endif()
