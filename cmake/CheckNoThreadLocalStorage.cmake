# Fails when the shared library has a thread-local storage segment. A module
# that hosts load and unload at run time must keep none: each thread keeps a
# slot for it after the unload, and thread-locals with destructors keep the
# loader from unloading it at all.
#   cmake -DLIBRARY=<file> -DREADELF=<readelf> -P CheckNoThreadLocalStorage.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${READELF} --program-headers --wide ${LIBRARY}
  OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(headers MATCHES "\n *TLS ")
  message(FATAL_ERROR "${LIBRARY} has thread-local storage: make its thread_local variables ordinary "
                      "ones or move them into a library the module links")
endif()
message(STATUS "${LIBRARY}: no thread-local storage")
