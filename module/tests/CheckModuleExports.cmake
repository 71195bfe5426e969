# Fails unless the module defines exactly its four entry points as dynamic
# symbols, and none of them as a unique symbol (which would keep the loader
# from ever unloading the module).
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]* *([A-Za-z]) (.+)$")
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(kind STREQUAL "u")
      message(FATAL_ERROR "unique symbol in the module: ${name}")
    endif()
    # Lower case is a local symbol (nothing binds to it) except for the weak
    # kinds; version nodes are absolute symbols, not code.
    if(kind MATCHES "^[B-Z]$|^[vw]$")
      list(APPEND exported ${name})
    endif()
  endif()
endforeach()
list(SORT exported)
set(expected DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "the module exports [${exported}], expected [${expected}]")
endif()
message(STATUS "exports: ${exported}")
