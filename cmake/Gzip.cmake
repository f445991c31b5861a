# Compresses INPUT into OUTPUT as Debian wants documentation: gzip -9 without a name or a
# time stamp inside, so the same input always gives the same bytes.
execute_process(COMMAND gzip -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip of ${INPUT} failed")
endif()
