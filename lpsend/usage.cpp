/*
 * The banner and usage text. The two usage lines keep their "--" in one column.
 */
#include "lpsend/usage.h"

#include "platform/runtime.h"

void show_usage(void) {
    con_printf("\nQUORAX TOOLKIT  Lpsend -- version 1.0\n");
    con_printf("Copyright (C) Quorax. You may copy and give away this program freely,\n");
    con_printf("unchanged and with this notice, but you may not sell it.\n");
    con_printf("Usage: LPSEND <code>    [<code> ...]   -- sends <code>s to your printer\n");
    con_printf("       LPSEND <command> [<command>...] -- sends <command>s to your printer\n");
    con_printf("This program lets you control your printer's various modes and features.\n");
    con_printf("To send particular characters and control codes, simply give them after \n");
    con_printf("the LPSEND command, each separated by a space. The codes can be in decimal\n");
    con_printf("(a number 0-255), hexadecimal (hex digits preceded by a $ sign) or ASCII\n");
    con_printf("characters (a character enclosed in single quotes). Your printer manual\n");
    con_printf("will list the various codes needed to invoke its different features.\n");
    con_printf("  Lpsend also understands any commands you may create in a text file\n");
    con_printf("called LPSEND.INI. For example, if this file contained the line RESET=27 '@'\n");
    con_printf("the codes to reset your printer, the command LPSEND RESET will reset\n");
    con_printf("your printer.\n");
}
