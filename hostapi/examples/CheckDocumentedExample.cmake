# Fails unless DOC holds the whole of EXAMPLE, so that the page shows the
# program the test runs.
#   cmake -DDOC=<page.md> -DEXAMPLE=<file> -P CheckDocumentedExample.cmake
file(READ ${DOC} page)
file(READ ${EXAMPLE} example)
string(FIND "${page}" "${example}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC} does not show ${EXAMPLE} as it is")
endif()
