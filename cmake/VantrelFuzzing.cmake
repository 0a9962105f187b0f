# vantrel_add_fuzzer(NAME name SOURCES ... [LIBS ...] [DICT file])
# Builds one libFuzzer target into <build>/fuzz/ (only with FUZZ=ON). Its seed corpus
# is the folder corpus/<name>/ next to the calling CMakeLists.txt; a dictionary is
# optional. scripts/fuzz finds every target through <build>/fuzz/targets.txt.
set(VANTREL_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(VANTREL_FUZZ_MANIFEST ${VANTREL_FUZZ_DIR}/targets.txt)
file(WRITE ${VANTREL_FUZZ_MANIFEST} "# name<TAB>program<TAB>seed corpus<TAB>dictionary\n")

function(vantrel_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;DICT" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTREL_FUZZ_DIR} AUTOMOC OFF)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_NAME})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${F_NAME} has no seed corpus in ${corpus}")
  endif()
  set(dict "")
  if(F_DICT)
    get_filename_component(dict ${F_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(APPEND ${VANTREL_FUZZ_MANIFEST} "${F_NAME}\t${VANTREL_FUZZ_DIR}/${F_NAME}\t${corpus}\t${dict}\n")
endfunction()
