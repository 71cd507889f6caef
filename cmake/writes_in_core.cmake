# A screen or a kit file never talks to the back end itself: every request
# goes through core (core/data/<area>*), so no file under app/screens or
# app/widgets includes the client or reaches for it. Run by ctest with
# -DAPP=<the app folder>.
file(GLOB_RECURSE sources ${APP}/screens/*.cpp ${APP}/screens/*.h ${APP}/widgets/*.cpp ${APP}/widgets/*.h)
set(found "")
foreach(src ${sources})
  file(STRINGS ${src} lines REGEX "#include \"core/api\\.h\"|apiProvider\\(")
  if(lines)
    file(RELATIVE_PATH rel ${APP} ${src})
    list(APPEND found "${rel}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "Requests made outside core:\n  ${shown}")
endif()
message(STATUS "no request outside core")
