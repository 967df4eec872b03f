# The slots of the "program" resource for <jobs> parallel tests: two, or one
# per four jobs where that is more. CTest takes the file the build names
# unless it is given another (tools/test gives one for its job count).
function(orvex_write_test_resources file jobs)
  math(EXPR slots "${jobs} / 4")
  if(slots LESS 2)
    set(slots 2)
  endif()
  file(CONFIGURE OUTPUT ${file} CONTENT
    "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"program\": [{\"id\": \"0\", \"slots\": ${slots}}]}]}\n")
endfunction()

# cmake -DJOBS=<n> -DOUTPUT=<file> -P testresources.cmake writes the file for
# a test run of <n> jobs.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  orvex_write_test_resources(${OUTPUT} ${JOBS})
endif()
