# A build under AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer:
#   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_SANITIZE=ON
# Everything of ours is instrumented: the library, the web engine module, the program, the tests and
# the demo server. Qt and the other libraries are not; what they leak on their own is suppressed by
# tools/sanitizers/lsan.supp, which CTest hands to every test with the options below. Only our code is
# checked for undefined behaviour, and needs no suppression.
# The benchmarks are not built: they count the allocator's own figures, which the sanitizer's
# allocator replaces.
option(KELVARO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(KELVARO_SANITIZER_DIR ${CMAKE_SOURCE_DIR}/tools/sanitizers)

if(KELVARO_SANITIZE)
  # Undefined behaviour is reported and then ends the program (halt_on_error below): a check built
  # not to recover would ignore the suppressions.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Gives every test of the calling directory the sanitizers' options, when the build has them.
#  - fast_unwind_on_malloc=0: Qt is built without frame pointers, so the quick walk of the stack stops
#    in the first Qt frame; the full walk finds the library that allocated, which the leak
#    suppressions name.
# The tests named after WEB_ENGINE_TESTS start the web engine, whose own code has no symbols: its leaks
# can only be told by the library they are in, and the suppression matches any frame of a stack, so a
# leak of ours that the engine calls into (a page's navigation filter, a slot on its signals) would be
# hidden by it too. These tests keep two frames of each allocation, the allocator and its caller: the
# engine's library is then suppressed only where the engine itself allocated, and a leak of ours is
# reported at the function of ours that allocated.
#  - new_delete_type_mismatch=0, for them alone: the web engine deletes some of its objects through a
#    base class of another size, and this check cannot be suppressed for one library. Our code is held
#    to it by the compiler (-Wdelete-non-virtual-dtor, in -Wall) and by every other test.
function(kelvaro_sanitize_tests)
  if(NOT KELVARO_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "WEB_ENGINE_TESTS" ${ARGN})
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test_name ${tests})
    set(asan_options detect_leaks=1:fast_unwind_on_malloc=0)
    if(test_name IN_LIST arg_WEB_ENGINE_TESTS)
      string(APPEND asan_options :malloc_context_size=2:new_delete_type_mismatch=0)
    endif()
    set_property(TEST ${test_name} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=${asan_options}"
      "LSAN_OPTIONS=suppressions=${KELVARO_SANITIZER_DIR}/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()
