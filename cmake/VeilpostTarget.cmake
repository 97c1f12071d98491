# Common settings for every Veilpost target: C++20, warnings on, sanitizers when asked for.
function(veilpost_configure_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang asks for braces around each member of a nested aggregate in every table of cases.
    target_compile_options(${target} PRIVATE -Wno-missing-braces)
  endif()
  if(EMSCRIPTEN)
    # Emscripten ignores exceptions unless asked: a page too large for memory must fail as the
    # page's error (std::bad_alloc), not abort the module.
    target_compile_options(${target} PRIVATE -fwasm-exceptions)
    target_link_options(${target} PRIVATE -fwasm-exceptions)
  endif()
  if(VEILPOST_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
