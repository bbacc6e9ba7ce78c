# Runs TOOL with the |-separated ARGS and writes its standard output to OUTPUT, failing
# the build when the tool fails: for text a tool writes about itself at build time.
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${TOOL} ${ARGS} failed: ${status}")
endif()
