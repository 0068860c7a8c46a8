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
#  - new_delete_type_mismatch=0: the web engine deletes some of its objects through a base class of
#    another size, and this check cannot be suppressed for one library. Our code is held to it by the
#    compiler (-Wdelete-non-virtual-dtor, in -Wall).
function(kelvaro_sanitize_tests)
  if(NOT KELVARO_SANITIZE)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test_name ${tests})
    set_property(TEST ${test_name} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:new_delete_type_mismatch=0"
      "LSAN_OPTIONS=suppressions=${KELVARO_SANITIZER_DIR}/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()
