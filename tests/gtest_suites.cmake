# Run after a test program is built: lists its suites and writes one test per suite,
# <PREFIX>.<suite>, into OUT. Each run keeps its results in RESULTS/<test>.xml.
# Variables: EXE, PREFIX, OUT, WORKDIR, RESULTS.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(script "")
foreach(line IN LISTS listing)
  # A suite's line is its name and a dot (and for typed tests a comment); cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${PREFIX}.${suite}")
    string(REPLACE "/" "_" file "${name}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==]"
      " [==[--gtest_output=xml:${RESULTS}/${file}.xml]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " LABELS [==[${PREFIX}]==])\n")
  endif()
endforeach()
file(MAKE_DIRECTORY "${RESULTS}")
file(WRITE "${OUT}" "${script}")
