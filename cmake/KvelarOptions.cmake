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
