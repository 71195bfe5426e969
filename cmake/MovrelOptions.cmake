# Build-wide options: warnings and the sanitizer build.
option(MOVREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MOVREL_BUILD_TESTS "Build the unit and widget tests" ON)
option(MOVREL_BUILD_BENCHMARKS "Build the Google Benchmark programs" ON)

option(MOVREL_WARNINGS_AS_ERRORS "Fail the build on a compiler warning (the test command's builds)" OFF)

add_compile_options(-Wall -Wextra)
if(MOVREL_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

if(MOVREL_SANITIZE)
  set(_movrel_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_movrel_san})
  add_link_options(${_movrel_san})
endif()
