# wyrm_include_view(TARGET SCOPE)
# The tree is never an include directory. Each target sees it through a view of its own that
# holds only its folder (a link under build/include_views/TARGET/); the views of the targets it
# links come with the link. So an include of a layer above, or of an engine module the target
# does not link, is not found and fails the build.
function(wyrm_include_view target scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(view ${CMAKE_BINARY_DIR}/include_views/${target})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${view})
endfunction()

# wyrm_library(NAME SOURCES... [DEPS ...])
# A library of the tree; every source under the folder is listed by the caller.
function(wyrm_library name)
  cmake_parse_arguments(W "" "" "SOURCES;DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  if(W_SOURCES)
    add_library(${name} STATIC ${W_SOURCES})
    wyrm_include_view(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${W_DEPS} PRIVATE ${W_PRIVATE_DEPS})
    if(W_PCH)
      target_precompile_headers(${name} PRIVATE ${W_PCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    wyrm_include_view(${name} INTERFACE)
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
  # Test bodies are checked, not timed: light optimisation and line tables only (a failing
  # assertion's backtrace still names its line) build the suite in little over half the time.
  # The code under test keeps the build type's flags.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1> -g1)
  if(W_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${W_ENVIRONMENT}")
  else()
    # Leak checks skip what system libraries keep for the whole process, also when ctest runs
    # without scripts/test.sh; game runs started by end-to-end tests inherit it.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
endfunction()
