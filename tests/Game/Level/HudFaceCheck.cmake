# The battle (level, units, roads, data) reaches the front end only through
# its one face, Game/Hud/LevelHud.h: any other include of a Game/Hud header
# from those folders is named and fails the check.
#   cmake -DROOT=<repository> -P HudFaceCheck.cmake
set(battle_folders Game/Level Game/Units Game/Roads Game/Data)
set(face "Game/Hud/LevelHud.h")

set(offences "")
foreach(folder ${battle_folders})
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*Hud/")
    foreach(line ${includes})
      string(REGEX MATCH "[<\"]([^>\"]*)[>\"]" _ "${line}")
      if(NOT CMAKE_MATCH_1 STREQUAL face)
        file(RELATIVE_PATH name ${ROOT} ${source})
        string(APPEND offences "  ${name}: ${CMAKE_MATCH_1}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "The battle reaches the HUD past ${face}:\n${offences}")
endif()
