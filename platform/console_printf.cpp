/*
 * Formatted console output, the same in both editions: each edition's runtime formats and
 * writes the text in its own way (qx_console_vprintf).
 */
#include <stdarg.h>

#include "platform/runtime.h"

void con_printf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    qx_console_vprintf(1, fmt, ap);
    va_end(ap);
}

void err_printf(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    qx_console_vprintf(2, fmt, ap);
    va_end(ap);
}
