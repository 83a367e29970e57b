# cmake -DIN=file -DOUT=data.s -DSYMBOL=name -P embed_binary.cmake: the bytes of a file as as86
# data, between the labels _name and _name_end, which C code of bcc's sees as name and name_end.
# Written only when the bytes changed, so that a rebuild finds nothing to do.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" length)
set(text "! Generated from ${IN}.\n.data\n.even\n")
string(APPEND text "export _${SYMBOL}\n_${SYMBOL}:\n")
set(at 0)
while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 32 chunk)
    string(REGEX REPLACE "(..)" "$\\1," bytes "${chunk}")
    string(REGEX REPLACE ",$" "" bytes "${bytes}")
    string(APPEND text "    .byte ${bytes}\n")
    math(EXPR at "${at} + 32")
endwhile()
string(APPEND text "export _${SYMBOL}_end\n_${SYMBOL}_end:\n")
file(CONFIGURE OUTPUT ${OUT} CONTENT "${text}" @ONLY)
