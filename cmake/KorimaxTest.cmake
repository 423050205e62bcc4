# korimax_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# Builds one QtTest executable and registers it with CTest. Window tests run on
# the offscreen platform, so no display is needed.
function(korimax_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/RunAlone.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} korimax_test_support Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300
    LABELS "${T_LABELS}")
endfunction()

# korimax_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>])
# A libFuzzer target; only built with KORIMAX_FUZZ (clang). Every library of
# that build carries the coverage instrumentation (-fsanitize=fuzzer-no-link,
# set in the top-level CMakeLists.txt); only the harness links libFuzzer's
# main. The seeds live in tests/fuzz/corpus/<name>/; a CTest check replays
# them (and any reproducer in tests/fuzz/regressions/<name>/) once.
function(korimax_add_fuzzer name)
  if(NOT KORIMAX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY KORIMAX_FUZZERS ${name})

  set(inputs ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/regressions/${name})
    list(APPEND inputs ${PROJECT_SOURCE_DIR}/tests/fuzz/regressions/${name})
  endif()
  add_test(NAME ${name}_seeds COMMAND ${name} -runs=0 ${inputs})
  set_tests_properties(${name}_seeds PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300
    LABELS fuzz)
endfunction()
