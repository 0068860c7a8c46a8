# The test programs. Every tests/<area>/tst_<name>.cpp is one QtTest program and one CTest test, run
# and debugged on its own. With KELVARO_UNITY on (as scripts/test and CI build), the sources of a folder
# are compiled a few at a time; with it off, each test is its own translation unit, as tools expect.
#
# Compiled one by one, each program paid again for the Qt and project headers that every test reads,
# which is most of a test's compile (the 19 tests of tests/views/classroom: 14.7 s of processor time
# each alone, 3.9 s each in groups of 6 or 7; over all the tests, a quarter of an hour more on two
# cores), and for a moc run that read them all too. So a group of a
# folder's tests is one translation unit: their includes come first, once, and then each test inside
# a namespace named after it, where its own names (helpers, fixtures, the `main` that QTEST_MAIN
# writes) cannot meet another test's. A program is its test's group and a `main` that calls the
# test's own. Groups are made at build time from the tests' current includes (cmake/TestGroupSource.cmake).
# The test's own source is listed on its program as a header, so that an IDE's project tree and the
# build's file API show it.
#
# A test must therefore keep to what a namespace allows: no specialisation of another namespace's
# template (Q_DECLARE_METATYPE is not needed for QtTest's data columns since Qt 6), no #include after
# code that it depends on, and a condition around an #include that reads only what is known before the
# test's first line (the compiler's and Qt's macros, not the test's own).

set(KELVARO_TEST_GROUP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestGroupSource.cmake)

# The test's own meta-object code, which it includes at its end. moc reads QtTest's macros (without
# them it misreads a raw string in a QVERIFY) but not the project's headers or the rest of Qt, which
# cost it more than all the rest of its run.
function(kelvaro_test_moc source moc_dir out_var)
  get_filename_component(name ${source} NAME_WE)
  set(moc_includes
    "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>"
    "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  add_custom_command(OUTPUT ${moc_dir}/${name}.moc
    COMMAND Qt6::moc ${moc_includes} -o ${moc_dir}/${name}.moc ${source}
    DEPENDS ${source} Qt6::moc
    COMMENT "Moc ${name}" VERBATIM COMMAND_EXPAND_LISTS)
  set(${out_var} ${moc_dir}/${name}.moc PARENT_SCOPE)
endfunction()

# kelvaro_add_test_programs(GROUP_SIZE <n> SOURCES <tst_*.cpp>...)
# Makes one program per source and sets, for each test name, the global property
# KELVARO_TEST_GROUP_<name> to the target that compiles it, for settings its test needs: the test's
# group with KELVARO_UNITY on, its own program with it off.
function(kelvaro_add_test_programs)
  cmake_parse_arguments(arg "" "GROUP_SIZE" "SOURCES" ${ARGN})
  set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/test-moc)
  set(group_dir ${CMAKE_CURRENT_BINARY_DIR}/test-groups)
  set(main_dir ${CMAKE_CURRENT_BINARY_DIR}/test-mains)

  if(NOT KELVARO_UNITY)
    foreach(source ${arg_SOURCES})
      get_filename_component(name ${source} NAME_WE)
      get_filename_component(folder ${source} DIRECTORY)
      kelvaro_test_moc(${source} ${moc_dir} moc)
      add_executable(${name} ${source} ${moc})
      set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_include_directories(${name} PRIVATE ${moc_dir} ${folder})
      target_link_libraries(${name} PUBLIC kelvaro_testsupport)
      target_compile_options(${name} PRIVATE ${KELVARO_TEST_COMPILE_OPTIONS})
      set_property(GLOBAL PROPERTY KELVARO_TEST_GROUP_${name} ${name})
    endforeach()
    return()
  endif()

  # Folders, each with its tests in name order.
  set(areas "")
  foreach(source ${arg_SOURCES})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    get_filename_component(area ${relative} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${area}" area_id)
    list(APPEND areas ${area_id})
    list(APPEND sources_${area_id} ${source})
    set(folder_${area_id} ${CMAKE_CURRENT_SOURCE_DIR}/${area})
  endforeach()
  list(REMOVE_DUPLICATES areas)

  foreach(area_id ${areas})
    set(area_sources ${sources_${area_id}})
    list(SORT area_sources)
    list(LENGTH area_sources count)
    # As many groups as the size asks for, filled evenly.
    math(EXPR groups "(${count} + ${arg_GROUP_SIZE} - 1) / ${arg_GROUP_SIZE}")
    set(index 0)
    foreach(source ${area_sources})
      math(EXPR group "${index} * ${groups} / ${count}")
      list(APPEND group_${area_id}_${group} ${source})
      math(EXPR index "${index} + 1")
    endforeach()

    math(EXPR last "${groups} - 1")
    foreach(group RANGE ${last})
      set(target kelvaro_tests_${area_id}_${group})
      set(members ${group_${area_id}_${group}})
      set(group_source ${group_dir}/${target}.cpp)
      set(mocs "")
      foreach(source ${members})
        kelvaro_test_moc(${source} ${moc_dir} moc)
        list(APPEND mocs ${moc})
      endforeach()
      add_custom_command(OUTPUT ${group_source}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${group_source} "-DSOURCES=${members}" -P ${KELVARO_TEST_GROUP_SCRIPT}
        DEPENDS ${members} ${KELVARO_TEST_GROUP_SCRIPT}
        COMMENT "Test group ${target}" VERBATIM)

      add_library(${target} OBJECT ${group_source} ${mocs})
      set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      target_include_directories(${target} PRIVATE ${moc_dir} ${folder_${area_id}})
      target_link_libraries(${target} PUBLIC kelvaro_testsupport)
      target_compile_options(${target} PRIVATE ${KELVARO_TEST_COMPILE_OPTIONS})

      foreach(source ${members})
        get_filename_component(name ${source} NAME_WE)
        set(main_source ${main_dir}/${name}.cpp)
        file(CONFIGURE OUTPUT ${main_source} CONTENT
"// The entry of ${name}, whose test is compiled with others of its folder in ${target}.
namespace ${name} {
int main(int argc, char *argv[]);
}

int main(int argc, char *argv[])
{
    return ${name}::main(argc, argv);
}
")
        add_executable(${name} ${main_source} ${source})
        set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
        set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${name} PRIVATE ${target})
        set_property(GLOBAL PROPERTY KELVARO_TEST_GROUP_${name} ${target})
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The target that compiles the named test, for settings that its test needs (with KELVARO_UNITY on they
# reach the others of its group too, harmlessly: definitions and include folders of their own names).
function(kelvaro_test_group test_name out_var)
  get_property(target GLOBAL PROPERTY KELVARO_TEST_GROUP_${test_name})
  if(NOT target)
    message(FATAL_ERROR "no test program ${test_name}")
  endif()
  set(${out_var} ${target} PARENT_SCOPE)
endfunction()
