# Shared settings for the project's libraries and programs.

set(OVVRML_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)

function(ovvrml_set_options target)
  target_compile_options(${target} PRIVATE ${OVVRML_WARNINGS})
  if(OVVRML_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(OVVRML_SANITIZE OR OVVRML_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(OVVRML_FUZZ)
    # Coverage feedback for libFuzzer in every library, not just the targets.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# ovvrml_add_library(<name> ROOT <include root> DIRS <folders below the root>
#                    [PRIVATE_DIRS <folders>] [DEPENDS <targets>]
#                    [PRIVATE_DEPENDS <targets>])
# Sources and headers are the .cpp/.h files of the folders; the include root
# is exported so that code writes #include "<folder>/<Header>.h". The
# headers of DIRS are installed; those of PRIVATE_DIRS and of the
# "internal" folder below any folder are not.
function(ovvrml_add_library name)
  cmake_parse_arguments(ARG "" "ROOT" "DIRS;PRIVATE_DIRS;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(sources)
  set(headers)
  foreach(dir IN LISTS ARG_DIRS ARG_PRIVATE_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${ARG_ROOT}/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${ARG_ROOT}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
    if(dir IN_LIST ARG_DIRS)
      install(FILES ${dir_headers}
              DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovvrml/${dir})
    endif()
  endforeach()
  if(NOT sources)
    # A library whose folder holds only headers so far still links.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_unit.cpp)
    file(WRITE ${empty} "// generated: ${name} has no sources of its own yet\n")
    list(APPEND sources ${empty})
  endif()
  add_library(${name} SHARED ${sources} ${headers})
  add_library(ovvrml::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${ARG_ROOT}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ovvrml>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
                        INSTALL_RPATH "${OVVRML_LIBRARY_RPATH}")
  ovvrml_set_options(${name})
  install(TARGETS ${name} EXPORT ovvrmlTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
