# A tap's write is held by the kit: a screen that reports a write's failure
# itself (a try around a co_await of a core write) takes a Press first, so a
# second press, or the rest of a double click, starts nothing. A form's submit
# (a task of an optional refusal or text) is held by its form instead.
# Everything else goes through runWrite / startWrite, which take the press.
# Run by ctest with -DAPP=<the app folder>.
file(GLOB_RECURSE sources ${APP}/screens/*.cpp)
set(found "")
set(write_in_try "try[ \t\r\n]*{[^}]*co_await[ \t]+[A-Za-z_:]*(post|put|patch|delete|remove|approve|reject|attach|set)[A-Z]")
foreach(src ${sources})
  file(READ ${src} text)
  # One piece per function (a function ends with a brace at the start of a
  # line); list separators and brackets in the code are masked first.
  string(REPLACE ";" "<semi>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n}\n" ";" pieces "${text}")
  foreach(piece ${pieces})
    if(NOT piece MATCHES "${write_in_try}")
      continue()
    endif()
    if(piece MATCHES "Press" OR piece MATCHES "QCoro::Task<std::optional<")
      continue()
    endif()
    string(REGEX MATCH "co_await[ \t]+[A-Za-z_:]*(post|put|patch|delete|remove|approve|reject|attach|set)[A-Za-z_]*" call "${piece}")
    file(RELATIVE_PATH rel ${APP} ${src})
    list(APPEND found "${rel}: ${call}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "Writes started without a held press (take a Press, or go through runWrite):\n  ${shown}")
endif()
message(STATUS "every tap write is held")
