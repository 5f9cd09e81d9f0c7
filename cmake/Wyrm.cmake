# wyrm_library(NAME SOURCES... [DEPS ...])
# A library of the tree; every source under the folder is listed by the caller.
function(wyrm_library name)
  cmake_parse_arguments(W "" "" "SOURCES;DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  if(W_SOURCES)
    add_library(${name} STATIC ${W_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${W_DEPS} PRIVATE ${W_PRIVATE_DEPS})
    if(W_PCH)
      target_precompile_headers(${name} PRIVATE ${W_PCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${W_DEPS})
  endif()
endfunction()

# wyrm_test(NAME SOURCES... DEPS ...): one GoogleTest executable registered with CTest.
function(wyrm_test name)
  cmake_parse_arguments(W "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${W_SOURCES})
  target_link_libraries(${name} PRIVATE ${W_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Every test file pulls in GoogleTest, the JSON library and the engine core: parse them once.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <functional> <map> <memory> <string> <vector> "${PROJECT_SOURCE_DIR}/engine/core/Core.hpp")
  target_compile_definitions(${name} PRIVATE WYRM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(W_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${W_ENVIRONMENT}")
  else()
    # Leak checks skip what system libraries keep for the whole process, also when ctest runs
    # without scripts/test.sh; game runs started by end-to-end tests inherit it.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
endfunction()
