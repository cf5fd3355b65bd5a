# SPDX-License-Identifier: GPL-3.0-or-later
# The WebAssembly program, built with Emscripten's toolchain (emcmake cmake):
# zelvo.js (the loader, which is also the Web Worker's script and the Node
# program), zelvo.wasm and zelvo.worker.js (the search threads' workers), with
# threads on SharedArrayBuffer; zelvo-single.js and zelvo-single.wasm without
# threads; and package.json, in ZELVO_WASM_OUTPUT.
set(ZELVO_WASM_OUTPUT "${CMAKE_BINARY_DIR}/package" CACHE PATH "Where the WebAssembly program and its package.json go")

# WebAssembly has a bit-count instruction (i64.popcnt), but the generic count
# is as fast under V8; link-time optimisation gains nothing either.
option(ZELVO_WASM_POPCNT "Use WebAssembly's bit-count instruction" OFF)

# The engine's version, as the uci answer names it ("id name Zelvo v33.0").
file(READ ${CMAKE_SOURCE_DIR}/src/uci/option.cpp ZELVO_OPTION_SOURCE)
if(NOT ZELVO_OPTION_SOURCE MATCHES "id name Zelvo v([0-9]+)\\.([0-9]+)")
  message(FATAL_ERROR "cmake/wasm.cmake: no version in the uci answer of src/uci/option.cpp")
endif()
set(ZELVO_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.0")

set(ZELVO_WASM_COMPILE ${ZELVO_WARNINGS} -include ${CMAKE_SOURCE_DIR}/wasm/atomic_ref.h)
if(ZELVO_WASM_POPCNT)
  list(APPEND ZELVO_WASM_COMPILE -DZELVO_USE_POPCNT)
endif()

# Linking: the host glue of wasm/pre.js; a memory that grows up to 4 GiB and
# whose refusals give null (the table then halves); the main thread's 8 MiB
# stack as on Linux; and the functions the glue calls.
set(ZELVO_WASM_LINK
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/wasm/pre.js"
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sABORTING_MALLOC=0
  -sTOTAL_STACK=8MB
  -sEXIT_RUNTIME=1
  -sFILESYSTEM=0
  -sENVIRONMENT=web,worker,node
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_zelvo_input,_zelvo_input_end")

function(zelvo_add_wasm name)
  add_executable(${name} ${ZELVO_SOURCES} ${CMAKE_SOURCE_DIR}/src/uci/main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ZELVO_WASM_COMPILE})
  target_link_options(${name} PRIVATE ${ZELVO_WASM_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZELVO_WASM_OUTPUT}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/wasm/pre.js)
endfunction()

# zelvo: threads on SharedArrayBuffer. main runs on a thread of its own, so
# that the page's worker (or Node's main thread), which relays input and
# output, never waits; the search threads' workers are made as they are needed.
zelvo_add_wasm(zelvo)
target_compile_options(zelvo PRIVATE -pthread)
target_link_options(zelvo PRIVATE -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=4
  -sPTHREAD_POOL_SIZE_STRICT=0 -Wno-pthreads-mem-growth "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/wasm/threads.js")
set_property(TARGET zelvo APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/wasm/threads.js)

# zelvo-single: for pages without SharedArrayBuffer. One thread reads the input
# and runs every search; the search hands the thread back to the host every few
# milliseconds (Asyncify), so that stop, ponderhit and isready come in. Its
# stack is unwound and wound up again each time, into a buffer that holds the
# deepest search.
zelvo_add_wasm(zelvo-single)
target_compile_definitions(zelvo-single PRIVATE ZELVO_SINGLE_THREAD)
target_link_options(zelvo-single PRIVATE -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576)

configure_file(${CMAKE_SOURCE_DIR}/wasm/package.json.in ${ZELVO_WASM_OUTPUT}/package.json @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/wasm/README.md ${ZELVO_WASM_OUTPUT}/README.md COPYONLY)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${ZELVO_WASM_OUTPUT}/LICENSE COPYONLY)
endif()
