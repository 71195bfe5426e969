# The shared runtime libraries: code that a process must hold once, whatever
# module or host uses it (the COM layer and activation), and where the build
# tree and the installed tree put shared libraries.
#
#   movrel_runtime_library(<target> OUTPUT_NAME <name> VERSION_SCRIPT <file>)
#   movrel_installed_program(<target>)

# Shared libraries and resource modules of the build tree land together, so
# that a component in it finds its modules and runtime libraries beside its
# own file, as in the installed tree.
set(MOVREL_RUNTIME_DIR ${CMAKE_BINARY_DIR}/lib CACHE INTERNAL
    "Directory of the build tree's shared libraries and resource modules")
file(MAKE_DIRECTORY ${MOVREL_RUNTIME_DIR})

# A shared library with a major-version soname, built with hidden visibility:
# only declarations marked MOVREL_RUNTIME_API (platform/com/RuntimeApi.h) are
# exported, and the version script keeps everything else local, such as the
# standard library's templates instantiated inside. The loader keeps one copy
# per soname, so a host and the modules it loads always share it.
function(movrel_runtime_library target)
  cmake_parse_arguments(R "" "OUTPUT_NAME;VERSION_SCRIPT" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${R_OUTPUT_NAME}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${MOVREL_RUNTIME_DIR}
    LINK_DEPENDS ${R_VERSION_SCRIPT}
    # The runtime libraries are installed together and find each other there.
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${R_VERSION_SCRIPT}
    -Wl,--no-undefined)
endfunction()

# An installed program finds the runtime libraries in the installed library
# directory, relative to its own place, so that the installed tree can move.
function(movrel_installed_program target)
  file(RELATIVE_PATH _libdir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_libdir}")
endfunction()
