/*
 * The banner and usage text, shown when the program is started without arguments.
 */
#ifndef QX_LPSEND_USAGE_H
#define QX_LPSEND_USAGE_H

void show_usage(void);

#endif
