# Run after a test program is built: lists its suites and writes one test per suite,
# <PREFIX>.<suite>, into OUT; each run keeps its results in RESULTS/<test>.xml. A suite with a
# death test in SOURCES (a file listing the program's sources) runs instead one case a test,
# <PREFIX>.<suite>.<case>: a death test forks, and a fork of a process whose earlier cases left
# threads running (sound, speech) can hang on a lock one of them held.
cmake_minimum_required(VERSION 3.25)
# Variables: EXE, PREFIX, OUT, WORKDIR, RESULTS, SOURCES, TIMEOUT (each test's, in seconds).
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# The fixtures and suites whose tests hold a death test.
set(dying "")
file(STRINGS "${SOURCES}" sources)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "(TEST(_F|_P)?\\(|(EXPECT|ASSERT)_(DEATH|EXIT|DEBUG_DEATH)\\()")
  set(current "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*TEST(_F|_P)?\\([ \t]*([A-Za-z0-9_]+)")
      set(current "${CMAKE_MATCH_2}")
    elseif(NOT current STREQUAL "")
      list(APPEND dying "${current}")
    endif()
  endforeach()
endforeach()

function(add name filter)
  string(REPLACE "/" "_" file "${name}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${RESULTS}/${file}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${PREFIX}]==] TIMEOUT ${TIMEOUT})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(script "")
set(each_case FALSE)
foreach(line IN LISTS listing)
  # A suite's line is its name and a dot (and for typed tests a comment); cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE ".*/" "" fixture "${suite}")
    if(fixture IN_LIST dying)
      set(each_case TRUE)
    else()
      set(each_case FALSE)
      add("${PREFIX}.${suite}" "${suite}.*")
    endif()
  elseif(each_case AND line MATCHES "^  ([^ ]+)")
    add("${PREFIX}.${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${RESULTS}")
file(WRITE "${OUT}" "${script}")
