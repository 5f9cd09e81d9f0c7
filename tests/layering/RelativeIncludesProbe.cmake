# Runs RelativeIncludes.cmake over a small tree: it must fail, naming each climbing include and
# none of the others.
file(REMOVE_RECURSE ${PROBE_ROOT})
file(WRITE ${PROBE_ROOT}/engine/core/Climbs.cpp
  "#include \"../../game/flow/EnumGameState.hpp\"\n"
  "  #  include <engine/core/../../game/flow/GameManager.hpp>\n"
  "#include \"engine/core/Object.hpp\"\n"
  "#include \"engine/core/..dots.hpp\"\n"
  "// #include \"not/an/include/../x.hpp\" is a comment\n")
file(WRITE ${PROBE_ROOT}/engine/core/Climbs.hpp "#pragma once\n#include \"../render/Render.hpp\"\n")
file(WRITE ${PROBE_ROOT}/engine/core/Plain.hpp "#pragma once\n#include \"engine/core/Object.hpp\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PROBE_ROOT} -DFOLDERS=engine -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE out OUTPUT_VARIABLE out)
set(failures)
if(result EQUAL 0)
  list(APPEND failures "the check passed")
endif()
foreach(expected "engine/core/Climbs.cpp: #include \"../../game/flow/EnumGameState.hpp\""
                 "engine/core/Climbs.cpp: #include \"engine/core/../../game/flow/GameManager.hpp\""
                 "engine/core/Climbs.hpp: #include \"../render/Render.hpp\"")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "not refused: ${expected}")
  endif()
endforeach()
foreach(allowed "Object.hpp" "..dots.hpp" "not/an/include" "Plain.hpp")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "refused wrongly: ${allowed}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${text}\noutput:\n${out}")
endif()
