# Install into a fresh prefix, then build and run the consumer twice: with
# find_package(ovvrml) and with pkg-config.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
# Nothing but the install itself tells the program and the libraries where
# they are.
unset(ENV{LD_LIBRARY_PATH})

# The installed program starts from the prefix.
if(EXISTS ${prefix}/bin/ovvrml)
  execute_process(COMMAND ${prefix}/bin/ovvrml --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^ovvrml [0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "the installed program does not start (${rc}): ${out}${err}")
  endif()
endif()

# Only public headers are installed.
file(GLOB_RECURSE internal_headers ${prefix}/include/*/internal/* ${prefix}/include/*V2L_Parser.h
     ${prefix}/include/*V2L_Scanner.h ${prefix}/include/*V2L_Internal.h)
if(internal_headers)
  message(FATAL_ERROR "internal headers installed: ${internal_headers}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/cmake-build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/consumer)

file(GLOB pcdir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
execute_process(COMMAND pkg-config --cflags --libs ovvrml
                OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know ovvrml (looked in ${pcdir})")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
file(GLOB libdir ${prefix}/lib*)
run(${CXX} -std=c++20 ${SOURCE_DIR}/consumer.cpp ${flags} -Wl,-rpath,${libdir}
    -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc)
