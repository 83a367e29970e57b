# `make pictures`: the README's pictures of the screens, each made by make_picture.sh from a
# key script doc/pictures/<program>[-<what>].keys that ends at the screen to show. Never part
# of an ordinary build: the pictures are committed, and regenerated when a screen changes.
# The 8-colour pictures' drawer is built with the tests (tests/platform/host/terminal), later
# in the build and only where GoogleTest is found.
if(TARGET qxshot)
    find_package(GTest QUIET)
endif()
if(NOT TARGET qxshot OR NOT GTest_FOUND)
    add_custom_target(pictures COMMAND sh -c "echo 'make pictures: qxshot or the tests are not built (libpng or GoogleTest is not installed, or QX_BUILD_TESTS is off)' >&2; exit 1")
    return()
endif()
set(picture_dir ${CMAKE_CURRENT_SOURCE_DIR}/pictures)
# Every key script there is a picture of the program its name begins with; one whose name
# ends in -8-colours shows the screen as xterm does in its default setting (8 colours, no
# UTF-8), drawn by the tests' terminal_picture.
file(GLOB picture_scripts CONFIGURE_DEPENDS ${picture_dir}/*.keys)
set(commands)
set(picture_programs)
foreach(script ${picture_scripts})
    get_filename_component(picture ${script} NAME_WE)
    string(REGEX REPLACE "-.*" "" program ${picture})
    set(drawer qxshot)
    if(picture MATCHES "-8-colours$")
        set(drawer terminal_picture)
    endif()
    list(APPEND commands COMMAND sh ${picture_dir}/make_picture.sh $<TARGET_FILE:${program}>
         ${script} $<TARGET_FILE:${drawer}> ${picture_dir}/${picture}.png)
    list(APPEND picture_programs ${program})
endforeach()
list(REMOVE_DUPLICATES picture_programs)
add_custom_target(pictures ${commands} DEPENDS qxshot terminal_picture ${picture_programs} VERBATIM)
