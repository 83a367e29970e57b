# The workload's machine code: workload.S through the C preprocessor (workload.h's numbers),
# assembled by as86 (bin86) into a flat image at origin 0, whatever the host's processor, and
# the bytes embedded in the library speedtest_workload as workload_image .. workload_image_end.
# Both editions read this file; each has its own qx_binary_library.
find_program(QX_AS86 as86 REQUIRED)
if(CMAKE_C_COMPILER)
    set(workload_cpp ${CMAKE_C_COMPILER})
else()
    find_program(workload_cpp cc REQUIRED)
endif()
set(workload_src ${CMAKE_CURRENT_LIST_DIR}/workload.S)
set(workload_asm ${CMAKE_CURRENT_BINARY_DIR}/workload.s)
set(workload_bin ${CMAKE_CURRENT_BINARY_DIR}/workload.bin)
# as86 takes paths of at most some 60 characters, so it is given names in the build folder; it
# may leave a partial output behind when it fails, so the image is renamed into place only once
# it is whole.
add_custom_command(
    OUTPUT ${workload_bin}
    COMMAND ${workload_cpp} -E -P -x assembler-with-cpp -I${CMAKE_CURRENT_LIST_DIR}/..
            ${workload_src} -o ${workload_asm}
    COMMAND ${QX_AS86} -0 -b workload.bin.part workload.s
    COMMAND ${CMAKE_COMMAND} -E rename workload.bin.part workload.bin
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS ${workload_src} ${CMAKE_CURRENT_LIST_DIR}/workload.h
    COMMENT "Assembling the speed test workload"
    VERBATIM)
qx_binary_library(speedtest_workload ${workload_bin} workload_image)
