# Copies IN to OUT with DOS line ends (CR LF), whatever the generator.
file(READ ${IN} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
