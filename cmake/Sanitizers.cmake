# Instrumented builds, each in a build folder of its own:
# - QUILLBOX_SANITIZE: everything under AddressSanitizer and UndefinedBehaviorSanitizer, for the
#   unit tests; any report ends the process, so a finding fails the test that ran into it.
# - QUILLBOX_FUZZ: clang and libc++ with the same sanitizers plus libFuzzer's coverage
#   instrumentation, for the fuzz targets (cmake/FuzzTargets.cmake). GCC 12's library is too old
#   for clang's std::expected, hence libc++.

set(QUILLBOX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(QUILLBOX_SANITIZE AND QUILLBOX_FUZZ)
  message(FATAL_ERROR "QUILLBOX_SANITIZE and QUILLBOX_FUZZ are separate builds: choose one")
endif()

# The standard libraries' own bounds checks (operator[], front() of an empty string and the like)
# catch what the sanitizers cannot see inside a container's capacity.
if(QUILLBOX_SANITIZE)
  add_compile_options(${QUILLBOX_SANITIZER_FLAGS} -D_GLIBCXX_ASSERTIONS)
  add_link_options(${QUILLBOX_SANITIZER_FLAGS})
endif()

if(QUILLBOX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLBOX_FUZZ needs clang: configure with CC=clang-16 CXX=clang++-16")
  endif()
  add_compile_options(${QUILLBOX_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link
                      $<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++> -D_LIBCPP_ENABLE_ASSERTIONS=1)
  add_link_options(${QUILLBOX_SANITIZER_FLAGS} $<$<LINK_LANGUAGE:CXX>:-stdlib=libc++>)
endif()
