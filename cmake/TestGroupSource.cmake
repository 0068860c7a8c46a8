# Writes the translation unit of one group of tests (see KelvaroTestPrograms.cmake):
#   cmake -DOUTPUT=<file> -DSOURCES=<tst_a.cpp;tst_b.cpp;...> -P TestGroupSource.cmake
# The members' includes come first, in the order they first appear, so that no header is first read
# inside a test's namespace; each member follows inside a namespace named after it.

set(includes "")
set(body "")
foreach(source ${SOURCES})
  get_filename_component(name ${source} NAME_WE)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]")
  foreach(line ${lines})
    # A test's own meta-object code belongs inside its namespace, after the test.
    if(NOT line MATCHES "\\.moc\"")
      string(STRIP "${line}" line)
      list(APPEND includes "${line}")
    endif()
  endforeach()
  string(APPEND body "\nnamespace ${name} {\n#include \"${source}\"\n} // namespace ${name}\n")
endforeach()
list(REMOVE_DUPLICATES includes)
list(JOIN includes "\n" include_block)
file(WRITE ${OUTPUT} "// Generated at build time from the tests of this group.\n${include_block}\n${body}")
