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

# Test-data paths are compiled in, never taken from the current directory.
set(KVELAR_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# kvelar_folder_library(<target> <glob> [LIBS ...]): a static library of the sources matching the glob,
# with its folder as the public include path. While a folder has no sources yet it is an interface
# library, so the targets that depend on it still configure.
function(kvelar_folder_library target pattern)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${pattern})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  get_filename_component(dir ${pattern} DIRECTORY)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${dir})
    target_link_libraries(${target} PUBLIC kvelar_options ${L_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dir})
    target_link_libraries(${target} INTERFACE kvelar_options ${L_LIBS})
  endif()
endfunction()
