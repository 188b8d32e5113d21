# One libFuzzer program per host/fuzz/*_fuzz.cpp, over the core and the services as they are
# built for the application, and `quillbox_fuzzers` to build them all. Seed corpora are in
# host/fuzz/corpus/<name>/; scripts/fuzz.sh runs them.

file(GLOB QUILLBOX_FUZZ_SOURCES CONFIGURE_DEPENDS host/fuzz/*_fuzz.cpp)
add_custom_target(quillbox_fuzzers)
foreach(source IN LISTS QUILLBOX_FUZZ_SOURCES)
  get_filename_component(name "${source}" NAME_WE)
  add_executable(${name} "${source}")
  target_include_directories(${name} PRIVATE host/fuzz host/tests)
  # Debian's libFuzzer runtime is built against libstdc++, the code under test against libc++. By
  # file name, since clang reads "-lstdc++" as whichever C++ library -stdlib chose.
  target_link_libraries(${name} PRIVATE quillbox_services -l:libstdc++.so.6)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE QUILLBOX_PERMISSION_FILE="${QUILLBOX_PERMISSION_FILE}")
  add_dependencies(quillbox_fuzzers ${name})
endforeach()
