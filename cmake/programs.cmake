# The folders of program code, in the order they build on each other: the one list of them,
# read by the host edition's build (the root CMakeLists.txt) and the DOS edition's
# (platform/dos/CMakeLists.txt). What a folder makes, its program's name in both editions, its
# own CMakeLists.txt says, in one call of qx_program_folder that each edition defines.
set(QX_PROGRAM_DIRS kitlib kitset speedtest lpsend rtclock twotone)
