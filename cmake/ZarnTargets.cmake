# Helpers shared by the folder CMake files.
#
# Each library folder compiles every .cpp below it except tests (*_test.cpp),
# fuzz targets (*_fuzz.cpp), benchmarks and the subfolders that are libraries
# of their own (a subfolder with a CMakeLists.txt, such as platform/widgets),
# so a new file needs no CMake edit. Every *_test.cpp becomes its own
# GoogleTest program registered with CTest.

# zarn_own_files(<out> <globs>...): the files matching the globs below the
# current folder, without those of subfolders that hold a CMakeLists.txt.
function(zarn_own_files out)
  set(patterns)
  foreach(glob IN LISTS ARGN)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${glob})
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(folder ${list_file} DIRECTORY)
    string(LENGTH "${folder}/" prefix_length)
    set(kept)
    foreach(file IN LISTS files)
      string(SUBSTRING "${file}" 0 ${prefix_length} prefix)
      if(NOT prefix STREQUAL "${folder}/")
        list(APPEND kept ${file})
      endif()
    endforeach()
    set(files ${kept})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zarn_drop_other_system(<list>): a file named *_windows.cpp is the Windows
# side of an interface and *_posix.cpp the side of every other system; only
# the side of the system being built for stays in the list.
function(zarn_drop_other_system list_name)
  set(files ${${list_name}})
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_windows(_test)?\\.cpp$")
  endif()
  set(${list_name} ${files} PARENT_SCOPE)
endfunction()

function(zarn_library name)
  zarn_own_files(sources *.cpp *.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$|_fuzz\\.cpp$|/testdata/")
  zarn_drop_other_system(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC
      ZARN_VERSION_TEXT="${PROJECT_VERSION}"
      ZARN_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} ZARN_VERSION_MINOR=${PROJECT_VERSION_MINOR}
      ZARN_VERSION_PATCH=${PROJECT_VERSION_PATCH} ZARN_VERSION_TWEAK=${PROJECT_VERSION_TWEAK}
      ZARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# zarn_unit_tests(<library> [LIBS extra...] [SERIAL name...]): one test
# program per *_test.cpp in the current folder tree. The programs named after
# SERIAL (for example record_form_test) stop and start the shared test server,
# so CTest runs their tests while no other test runs.
# The Windows build runs under Wine the unit tests of the engine, the
# datasets and the spreadsheet writer (with dbftool's, tools/); the others
# need the server, the windows or the POSIX test helpers of tests/.
set(ZARN_WINDOWS_TESTED platform_core dbf xls)

function(zarn_unit_tests lib)
  if(WIN32 AND NOT lib IN_LIST ZARN_WINDOWS_TESTED)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;SERIAL" ${ARGN})
  zarn_own_files(tests *_test.cpp)
  zarn_drop_other_system(tests)
  foreach(test_source IN LISTS tests)
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${lib}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${lib} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    set(serial FALSE)
    if(test_name IN_LIST ARG_SERIAL)
      set(serial TRUE)
    endif()
    # Under Wine a program's first start also starts wineserver, which can
    # take longer than the default 5 seconds of listing the tests.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${serial})
  endforeach()
endfunction()

# zarn_fuzz_targets(<library>): with -DZARN_FUZZ=ON (clang only) every
# *_fuzz.cpp in the current folder tree becomes a libFuzzer program.
function(zarn_fuzz_targets lib)
  if(NOT ZARN_FUZZ)
    return()
  endif()
  zarn_own_files(fuzzers *_fuzz.cpp)
  foreach(fuzz_source IN LISTS fuzzers)
    get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
    add_executable(${fuzz_name} ${fuzz_source})
    target_link_libraries(${fuzz_name} PRIVATE ${lib})
    target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# zarn_qt_czech(<program>): on Windows, Qt's Czech catalogue (qtbase_cs.qm)
# goes into "translations" beside the program, copied there after each build
# and installed with it, since the program looks there before Qt's own
# translations folder, which on a workstation is not there. The catalogue is
# the same file on every system, so Debian's qt6-translations-l10n serves the
# Windows build too. Elsewhere the program finds it in Qt's own folder.
set(ZARN_QT_CZECH_CATALOGUE /usr/share/qt6/translations/qtbase_cs.qm
    CACHE FILEPATH "Qt's Czech catalogue, shipped beside the Windows programs")
function(zarn_qt_czech program)
  if(NOT WIN32)
    return()
  endif()
  add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${program}>/translations
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZARN_QT_CZECH_CATALOGUE}
              $<TARGET_FILE_DIR:${program}>/translations/)
  install(TARGETS ${program} RUNTIME DESTINATION .)
  install(FILES ${ZARN_QT_CZECH_CATALOGUE} DESTINATION translations)
endfunction()

# zarn_version_resource(<program> <description> [ICON <letter> <colour>]):
# on Windows the program carries a version resource (cmake/version.rc.in)
# with the project's version as its fixed file version, which FileVersion
# reads back, and the maker's texts with <description>; with ICON also an
# icon, the letter in the colour on a silver tile, drawn at build time by
# ImageMagick. Elsewhere the version travels in an ELF section of the program
# (platform/version_resource_posix.cpp) and a program has no icon.
if(WIN32)
  find_program(ZARN_IMAGEMAGICK_CONVERT convert REQUIRED)
  set(ZARN_ICON_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
      CACHE FILEPATH "Font of the letters on the programs' icons (fonts-dejavu-core)")
endif()
function(zarn_version_resource program description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "ICON" ${ARGN})
  set(ZARN_PROGRAM_NAME ${program})
  set(ZARN_FILE_DESCRIPTION "${description}")
  set(ZARN_ICON_LINE "")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${program}_version.rc)
  if(ARG_ICON)
    list(GET ARG_ICON 0 letter)
    list(GET ARG_ICON 1 colour)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/${program}.ico)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${ZARN_IMAGEMAGICK_CONVERT} -size 48x48 xc:none
                -fill "#8a8f98" -draw "roundrectangle 1,1 46,46 9,9"
                -fill "#d9dce1" -draw "roundrectangle 3,3 44,44 7,7"
                -fill "${colour}" -font ${ZARN_ICON_FONT} -pointsize 34 -gravity center -annotate +0+1 "${letter}"
                -define icon:auto-resize=48,32,16 ${icon}
        VERBATIM)
    # Qt takes the icon named IDI_ICON1 for the program's windows.
    set(ZARN_ICON_LINE "IDI_ICON1 ICON \"${icon}\"")
    set_source_files_properties(${resource} PROPERTIES OBJECT_DEPENDS ${icon})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${resource} @ONLY)
  target_sources(${program} PRIVATE ${resource})
endfunction()
