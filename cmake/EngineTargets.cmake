include(GoogleTest)

# Warnings for our own targets. g++ keeps a few diagnostics known for false
# positives in inlined library code as warnings; clang does not know them all.
function(hv_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wno-error=stringop-overflow -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# add_subdirectory for every direct child folder of `root` that has a CMakeLists.txt.
function(hv_add_subdirectories root)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${root}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${root}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${root}/${child}/CMakeLists.txt)
      add_subdirectory(${root}/${child})
    endif()
  endforeach()
endfunction()

# A few sources of one target share one compile: the standard library's, the
# engine's and the test framework's headers are read once for all of them,
# which is most of each compile. A file-scope name (static, anonymous
# namespace, a `using namespace`) is then seen by the sources after it in the
# same batch: one that clashes with a neighbour's is renamed, or its source
# sets SKIP_UNITY_BUILD_INCLUSION. (g++ warns of a type from an anonymous
# namespace in a class of another source; each is still one file's own.)
function(hv_unity_build target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
set(HV_LIBRARY_UNITY_BATCH 8)

# One static library from every .cpp below the current folder.
# hv_add_library(name [EXCLUDE file...] [NO_UNITY]) ; the repository root is the
# include root. NO_UNITY: each source is a compile of its own (hv_unity_build).
function(hv_add_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder with no sources yet still gives a library others can link.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  hv_target_warnings(${name})
  if(NOT ARG_NO_UNITY)
    hv_unity_build(${name} ${HV_LIBRARY_UNITY_BATCH})
  endif()
  # The fuzz build steers its inputs by the coverage of the code under test,
  # so every library a fuzz target links is instrumented, not just the harness.
  # Plain test programs link these too: the sanitizer runtime answers the hooks.
  if(HV_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Leaks are checked only where no SDL video or audio is opened: once a GL
# context existed, Mesa leaves allocations no suppression can name and threads
# that crash the leak tracer at exit. Platform tests run with this in their
# environment.
set(HV_PLATFORM_LEAK_ENV "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=address")
  set(HV_PLATFORM_LEAK_ENV "LSAN_OPTIONS=detect_leaks=0")
endif()

# Test programs run with the heap settings the game's graphics device sets
# (Platform/D3D9/GlDevice.cpp), from their start. Most of them never make a
# device, yet load and free pictures by the hundred; with glibc's own settings
# every free of a large block handed it back to the system, which on a virtual
# machine flushes the address caches through the hypervisor: half of a game
# test's time went there. Programs the tests start inherit the settings.
set(HV_TEST_MALLOC_ENV "GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432")

# Tests that measure real time, or run several copies of the program at once,
# run with nothing beside them. (Holding half the slots instead, with the rest
# of the suite beside them, saved no time: the suite is bound by the processors,
# and these tests ran half as fast again.)
set(HV_REAL_TIME_TEST_PROPERTIES RUN_SERIAL TRUE)

# The unit tests of the readers of untrusted bytes and the fuzz targets: what
# the sanitized pass of .ci/run builds and runs first on a small machine.
if(NOT TARGET reader_checks)
  add_custom_target(reader_checks)
endif()

# Test programs are most of the build, and share the most headers: they are
# built the same way (hv_unity_build). (The dev preset gives everything line
# tables only, which backtraces need, for a third less compile time than whole
# debug information. A header of the test framework's headers precompiled
# once for all programs saved nothing: each compile spent reading its hundred
# megabytes what it had spent parsing them.)
set(HV_TEST_UNITY_BATCH 8)

# Every test program runs under this launcher (tests/launcher): a program that
# ends before its tests have, with exit code 0 or not, fails. A test command
# that runs a test program some other way puts the launcher first.
set(HV_TEST_LAUNCHER ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/hv_test_launcher)

# add_engine_tests(name LABEL unit|platform SOURCES ... [LIBS ...] [SERIAL] [READER] [TIMEOUT s])
# `unit` executables open no SDL video or audio; `platform` ones may.
# SERIAL: the tests measure real time (HV_REAL_TIME_TEST_PROPERTIES); their
# label gains "-realtime" (`ctest -L realtime`, `-LE realtime`).
# READER: unit tests of a reader of untrusted bytes; the label gains "-reader"
# and the program joins `reader_checks`. (One label string: a discovered test
# cannot carry a list of labels, and `-L unit` still takes these.)
# TIMEOUT: seconds a test may take (120 when absent).
function(add_engine_tests name)
  cmake_parse_arguments(ARG "SERIAL;READER" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(serial "")
  set(label ${ARG_LABEL})
  if(ARG_SERIAL)
    set(serial ${HV_REAL_TIME_TEST_PROPERTIES})
    string(APPEND label "-realtime")
  endif()
  if(ARG_READER)
    string(APPEND label "-reader")
  endif()
  set(leak_env "")
  if(ARG_LABEL STREQUAL "platform" AND HV_PLATFORM_LEAK_ENV)
    set(leak_env ";${HV_PLATFORM_LEAK_ENV}")
  endif()
  if(NOT ARG_LABEL MATCHES "^(unit|platform)$")
    message(FATAL_ERROR "add_engine_tests(${name}): LABEL must be unit or platform")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hv_test_support GTest::gmock GTest::gtest_main)
  hv_target_warnings(${name})
  if(ARG_READER)
    add_dependencies(reader_checks ${name})
  endif()
  hv_unity_build(${name} ${HV_TEST_UNITY_BATCH})
  # The headless environment comes through `env` as the test launcher: gtest's
  # PROPERTIES are flattened into name/value pairs, so a list-valued
  # ENVIRONMENT would not survive discovery.
  # The launcher fails a program that ends before its tests do (HV_TEST_LAUNCHER).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${HV_TEST_LAUNCHER};env;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1;HV_PRESENT_UNPACED=1;${HV_TEST_MALLOC_ENV}${leak_env}")
  add_dependencies(${name} hv_test_launcher)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    # Parameterised cases carry readable names of their own; the printed
    # parameter would only repeat them, or spell out the bytes of a struct.
    NO_PRETTY_VALUES
    PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT} ${serial}
    DISCOVERY_TIMEOUT 60)
endfunction()

# A target below tests/ whose own code must run as fast as the game's: the
# build's optimisation again, after the tests' own (HV_TEST_OPTIMIZATION).
function(hv_compile_as_shipped target)
  if(NOT HV_TEST_OPTIMIZATION)
    return()
  endif()
  set(flags "${CMAKE_CXX_FLAGS}")
  if(CMAKE_BUILD_TYPE)
    string(TOUPPER ${CMAKE_BUILD_TYPE} config)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${config}}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  target_compile_options(${target} PRIVATE ${flags})
endfunction()

# add_engine_benchmark(name SOURCES ... [LIBS ...]): built by the `benchmarks` target only.
if(NOT TARGET benchmarks)
  add_custom_target(benchmarks)
endif()
function(add_engine_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  hv_target_warnings(${name})
  # Its loop is timed: compiled as the game is, not as the tests' code.
  hv_compile_as_shipped(${name})
  add_dependencies(benchmarks ${name})
endfunction()

# add_fuzz_target(name SOURCES ... [LIBS ...] [CI_SECONDS n] [INPUT_SECONDS t]
# [RSS_MB m] [MALLOC_MB b] [CORPUS dir]): a libFuzzer program (asan preset only) and the
# ctest fuzz.<name> that replays its seed corpus, tests/fuzz/<name>/corpus
# unless CORPUS names a folder the build writes. CI_SECONDS (10 when absent) is
# the target's share of the fuzz phase of .ci/run, which runs the targets side
# by side. Every input, in the replay as in .ci/run, must end within
# INPUT_SECONDS and stay within RSS_MB of resident memory, the sanitizer's own
# included; no single allocation may pass MALLOC_MB: a reader that sizes a
# block from the data beyond what the game may hold at all is a finding.
set(HV_FUZZ_INPUT_SECONDS 5)
set(HV_FUZZ_RSS_MB 1536)
set(HV_FUZZ_MALLOC_MB 512)
set_property(GLOBAL PROPERTY HV_FUZZ_TARGETS "")
function(add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CI_SECONDS;INPUT_SECONDS;RSS_MB;MALLOC_MB;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT HV_FUZZ)
    return()
  endif()
  if(NOT ARG_CI_SECONDS)
    set(ARG_CI_SECONDS 10)
  endif()
  if(NOT ARG_INPUT_SECONDS)
    set(ARG_INPUT_SECONDS ${HV_FUZZ_INPUT_SECONDS})
  endif()
  if(NOT ARG_RSS_MB)
    set(ARG_RSS_MB ${HV_FUZZ_RSS_MB})
  endif()
  if(NOT ARG_MALLOC_MB)
    set(ARG_MALLOC_MB ${HV_FUZZ_MALLOC_MB})
  endif()
  set(limits -timeout=${ARG_INPUT_SECONDS} -rss_limit_mb=${ARG_RSS_MB} -malloc_limit_mb=${ARG_MALLOC_MB})
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  add_dependencies(reader_checks ${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  # The support library brings the stand-in application factory the engine links against.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} hv_test_support)
  hv_target_warnings(${target})
  # Its runs have a fixed time: the harness must not cost inputs.
  hv_compile_as_shipped(${target})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/${name}/corpus)
  if(ARG_CORPUS)
    set(corpus ${ARG_CORPUS})
  endif()
  add_test(NAME fuzz.${name} COMMAND ${target} -runs=0 ${limits} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  string(REPLACE ";" " " limits "${limits}")
  set_property(GLOBAL APPEND PROPERTY HV_FUZZ_TARGETS "${name}:${ARG_CI_SECONDS}:${limits}:${corpus}")
endfunction()
