# One interface target carries the language level, the warnings and the strict Qt defines;
# every library and program of the project links it.
add_library(kvelar_options INTERFACE)
target_compile_features(kvelar_options INTERFACE cxx_std_20)
target_compile_options(kvelar_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(kvelar_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)

if(KVELAR_SANITIZE)
  target_compile_options(kvelar_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(kvelar_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(kvelar_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

if(KVELAR_FUZZ)
  target_compile_options(kvelar_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(kvelar_options INTERFACE -fsanitize=address,undefined)
endif()

# kvelar_library(<target> [INCLUDE <folder>] SOURCES <file>... [LIBS <target>...]): a static library of
# the listed sources (relative to the calling folder), with that folder (or its INCLUDE subfolder) as
# the public include path.
function(kvelar_library target)
  cmake_parse_arguments(L "" "INCLUDE" "SOURCES;LIBS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS OR NOT L_SOURCES)
    message(FATAL_ERROR "kvelar_library(${target}): expected [INCLUDE <folder>] SOURCES <file>... [LIBS <target>...]")
  endif()
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${L_INCLUDE})
  target_link_libraries(${target} PUBLIC kvelar_options ${L_LIBS})
endfunction()
