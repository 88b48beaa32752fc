# cmake -DPROGRAM=... -DWHAT=--man|--bash-completion -DOUTPUT=file -P HelpPage.cmake
# Writes what `ovvrml help WHAT` prints into OUTPUT, whole or not at all.
execute_process(COMMAND ${PROGRAM} help ${WHAT} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "ovvrml help ${WHAT} failed (${rc}): ${err}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
