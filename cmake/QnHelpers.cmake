# Helpers shared by every folder: libraries, GoogleTest suites, fuzz targets and benchmarks.

# Leaks of outside libraries that the leak check must not count (tests/lsan.supp) reach every test, and the
# programs a test starts, through LSAN_OPTIONS. The entry is appended to LSAN_OPTIONS as the caller's
# environment holds it (":" separates both path lists and sanitizer options), so options given by hand stay, and
# it leaves the tests' ENVIRONMENT alone (ENVIRONMENT_MODIFICATION needs CTest 3.22; Debian 12 has 3.25). The
# quotes keep a checkout path with spaces in one option.
# intercept_tls_get_addr=0: GCC's sanitizer runtime up to 13 (clang's up to 16) takes a thread-local block of a
# library loaded with dlopen that starts 16 bytes past a 4096-byte boundary for one laid out by an old glibc, and
# reads the allocator's header in front of it as the block's address and size. The leak check at the program's end
# then reads that made-up range, its tracer crashes ("Tracer caught signal 11", "LeakSanitizer has encountered a
# fatal error") and the program ends with 1 after every test passed: GnuTLS, which GDAL brings into the DWG reader
# plugin, makes its block at exit, and lands there in about one run in a hundred. The leak check still reads those
# blocks without the interception: it counts every block the dynamic linker allocates as reachable and looks
# inside. One entry: the test discovery would split a list.
set(QN_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
set(QN_TEST_ENVIRONMENT_MODIFICATION
    "LSAN_OPTIONS=path_list_append:suppressions='${QN_LSAN_SUPPRESSIONS}':intercept_tls_get_addr=0")

# qn_add_library(<name> [SHARED|STATIC] [LIBS <targets...>] [PRIVATE_LIBS <...>])
# Compiles every .cpp of the calling folder; the folder above the project root is the include root.
function(qn_add_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qn_add_gtest(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [HIDDEN <gtest filter>])
# Each test case becomes its own CTest test; every suite gets a private TMPDIR so that suites that
# touch per-user folders do not meet each other when ctest runs in parallel. Cases matching HIDDEN are
# not registered (a helper case that only another test starts, which CTest would list as not run). Cases are
# listed when ctest starts; a sanitizer build listing them on a busy machine can take far longer than CMake's
# 5 s, and a listing that times out ends the whole ctest run.
function(qn_add_gtest name)
  cmake_parse_arguments(ARG "" "HIDDEN" "LABEL;SOURCES;LIBS;PROPERTIES" ${ARGN})
  set(filter)
  if(ARG_HIDDEN)
    set(filter TEST_FILTER "-${ARG_HIDDEN}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qn_own_tmpdir GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests ${QN_GENERATED_DIR})
  target_precompile_headers(${name} REUSE_FROM qn_test_pch)
  target_compile_options(${name} PRIVATE ${QN_TEST_PCH_OPTIONS})
  if(QN_PCH_COMPILER_LAUNCHER)
    set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER ${QN_PCH_COMPILER_LAUNCHER})
  endif()
  set(tmp ${PROJECT_BINARY_DIR}/test-tmp/${name})
  file(MAKE_DIRECTORY ${tmp})
  # The discovery script flattens a list into separate arguments, so a second label would be read as a property's
  # name and shift every pair after it: those tests lost the leak check's options. Discovery gets
  # the first label alone; a second script, included after the discovered tests, gives them all of them.
  list(LENGTH ARG_LABEL label_count)
  set(first_label)
  if(label_count GREATER 0)
    list(GET ARG_LABEL 0 first_label)
  endif()
  # Window programs run in the private /tmp folder own_tmpdir makes them: they start copies that meet through a
  # socket below TMPDIR, and a socket's path under the build folder can pass the 108 bytes a socket address holds.
  set(tmpdir ENVIRONMENT "TMPDIR=${tmp}")
  if("gui" IN_LIST ARG_LABEL)
    set(tmpdir)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${filter} TEST_LIST ${name}_TESTS
    PROPERTIES LABELS "${first_label}" ${tmpdir}
    ENVIRONMENT_MODIFICATION "${QN_TEST_ENVIRONMENT_MODIFICATION}" ${ARG_PROPERTIES})
  if(label_count GREATER 1)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file} "foreach(test IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ARG_LABEL}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# qn_add_fuzz(<name> SOURCES <files...> LIBS <targets...> CORPUS <folder> LABEL <label>)
# With libFuzzer the target is a fuzzer; otherwise a plain program replays the seed corpus under CTest.
function(qn_add_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS;LABEL" "SOURCES;LIBS" ${ARGN})
  if(QN_LIBFUZZER)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name}_corpus COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS "${ARG_LABEL};fuzz"
      ENVIRONMENT_MODIFICATION "${QN_TEST_ENVIRONMENT_MODIFICATION}")
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY QN_FUZZ_TARGETS ${name})
endfunction()

# qn_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(qn_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${QN_GENERATED_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# The checkout's absolute paths go into one generated header (qn_test_paths.h) rather than onto every test's
# command line, so that the compiler cache can share test objects between checkouts and clean clones.
set(QN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/qn_test_paths.h.in ${QN_GENERATED_DIR}/qn_test_paths.h @ONLY)

find_package(Threads REQUIRED)
if(QN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Every test program's private temporary folder, compiled once and linked into each (as objects: a static
  # library's member that no code calls would be left out by the linker).
  add_library(qn_own_tmpdir OBJECT ${PROJECT_SOURCE_DIR}/tests/support/own_tmpdir.cpp)
  # GoogleTest's and the standard library's headers take most of a test file's compile time. They are
  # compiled once, into a header every test program reads precompiled; this program of nothing is made with
  # the test programs' own options, so that the header fits them all.
  add_executable(qn_test_pch ${PROJECT_SOURCE_DIR}/tests/support/precompiled_main.cpp)
  target_link_libraries(qn_test_pch PRIVATE GTest::gtest Threads::Threads)
  # A precompiled header is used only with the macros it was made with, and the window toolkit's test programs
  # get 64-bit file offsets and -pthread from the toolkit's options: every test program is compiled with them
  # (on a 64-bit system with threads in the C library they change no type and no call).
  set(QN_TEST_PCH_OPTIONS -D_FILE_OFFSET_BITS=64 -pthread)
  target_compile_options(qn_test_pch PRIVATE ${QN_TEST_PCH_OPTIONS})
  target_precompile_headers(qn_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <chrono> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map> <memory>
    <set> <sstream> <string> <thread> <vector> <fcntl.h> <sys/stat.h> <unistd.h>)
  if(QN_PCH_COMPILER_LAUNCHER)
    set_property(TARGET qn_test_pch PROPERTY CXX_COMPILER_LAUNCHER ${QN_PCH_COMPILER_LAUNCHER})
  endif()
endif()
if(QN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
