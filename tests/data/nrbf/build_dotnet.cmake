# Builds the .NET side of the interop checks: -DMCS=<mcs> -DSRC=<this folder> -DOUT=<build folder>
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${MCS} -nologo -warnaserror -target:library -out:${OUT}/RoomRenovation.Math.dll ${SRC}/Math.cs
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MCS} -nologo -warnaserror -out:${OUT}/RoomRenovation.Game.exe -r:${OUT}/RoomRenovation.Math.dll
  ${SRC}/Records.cs ${SRC}/Interop.cs
  COMMAND_ERROR_IS_FATAL ANY)
