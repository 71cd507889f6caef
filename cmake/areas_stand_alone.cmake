# An area of the screens stands alone: a file under app/screens/<area>/
# includes core, the kit, its own folder and the registration header
# (screens/section.h), never another area's folder; what two areas share
# lives in the kit or in core. Run by ctest with -DAPP=<the app folder>.
file(GLOB_RECURSE sources ${APP}/screens/*.cpp ${APP}/screens/*.h)
set(found "")
foreach(src ${sources})
  file(RELATIVE_PATH rel ${APP}/screens ${src})
  string(REGEX MATCH "^[^/]+" area "${rel}")
  if(area STREQUAL rel)
    continue() # the registration header itself, beside the areas
  endif()
  file(STRINGS ${src} lines REGEX "#include \"screens/[^/\"]+/")
  foreach(line ${lines})
    string(REGEX MATCH "screens/([^/\"]+)/" hit "${line}")
    if(NOT CMAKE_MATCH_1 STREQUAL area)
      list(APPEND found "screens/${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "Areas that include another area:\n  ${shown}")
endif()
message(STATUS "every area stands alone")
