/*
 * The small C-style runtime that program code may use besides <stdint.h>, <stddef.h>,
 * <stdarg.h> and <string.h>: formatted output to the console, one heap allocator, program
 * end, and text files with the DOS conventions (every line feed written as CR LF; on reading,
 * a CR before a LF dropped and Ctrl-Z taken as the end of the file), so that files are the same
 * bytes in both editions. The console, the heap and the program end differ by edition; the
 * text files are program-side code over the DOS file services (dos_files.h) in both.
 */
#ifndef QX_PLATFORM_RUNTIME_H
#define QX_PLATFORM_RUNTIME_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(__GNUC__)
#define QX_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define QX_PRINTF(f, a)
#endif

/* A function that does not return: C++ is told, so that it does not look for a return after
   the call; bcc needs no telling. */
#ifdef __cplusplus
#define QX_NORETURN [[noreturn]]
#else
#define QX_NORETURN
#endif

/* A condition the compiler checks: an array type of negative size where it does not hold. */
#define QX_STATIC_CHECK(name, condition) typedef char name[(condition) ? 1 : -1]

/* Console output: standard output and standard error. */
void con_printf(const char *fmt, ...) QX_PRINTF(1, 2);
void err_printf(const char *fmt, ...) QX_PRINTF(1, 2);
int qx_snprintf(char *buf, size_t size, const char *fmt, ...) QX_PRINTF(3, 4);
int qx_vsnprintf(char *buf, size_t size, const char *fmt, va_list ap);
/* Formats and writes to standard output (handle 1) or standard error (2), as each edition does
   it: what con_printf and err_printf go through. */
void qx_console_vprintf(int handle, const char *fmt, va_list ap);

/* Heap: a null result when the block cannot be had. */
void *qx_alloc(size_t size);
void qx_free(void *block);

/* Ends the program with the exit code. */
QX_NORETURN void qx_exit(int code);

/* Text files, named without drive or directory (the current directory). */
typedef struct text_file text_file;

text_file *text_open_read(const char *name);  /* null when it cannot be opened */
text_file *text_create(const char *name);     /* create, or cut to length 0 */
text_file *text_create_new(const char *name); /* create; null when the name exists already */
/* Creates a new file under a name DOS makes up, one no file has; the name goes to name. */
enum { TEXT_UNIQUE_NAME_SIZE = 13 };
text_file *text_create_unique(char name[TEXT_UNIQUE_NAME_SIZE]);
text_file *text_open_append(const char *name); /* open read/write at the end; create if missing */
/* Open for writing over the file from its start, created if missing; the close cuts it to what
   was written, and only when every write went well. */
text_file *text_open_overwrite(const char *name);

/* Next character in text mode, or -1 at the end of the file (or at a Ctrl-Z). */
int text_getc(text_file *f);
/* Next byte as the file holds it, carriage returns included; -1 as for text_getc. */
int text_getb(text_file *f);
/* Reads up to size - 1 characters, up to and including a line feed, and terminates them.
   Gives the number of characters stored; 0 at the end of the file. */
int text_read_line(text_file *f, char *buf, int size);
/* Formatted write; each line feed becomes CR LF. Negative when the write fails. */
int text_printf(text_file *f, const char *fmt, ...) QX_PRINTF(2, 3);
/* Makes sure that everything written so far is in the file: 0 when it is. When it is not (a
   full disk, a write stopped part-way), the file is cut back to where it stood at the last
   commit that found all well, or at opening, and the result is -1; so a failed write leaves no
   partial line behind. */
int text_commit(text_file *f);
/* Closes the file; 0 when everything written reached the file (and every read went well), -1
   otherwise. */
int text_close(text_file *f);

/* Whole files by name: 0 on success, -1 on failure. */
int file_rename(const char *from, const char *to);
/* 1 where file_rename replaces a file that is there (the host PC's DOS, which refuses only
   what must not be replaced: a file whose links or owner would be lost), 0 where it refuses
   any such name (DOS's own). */
int file_rename_replaces(void);
int file_remove(const char *name);
/* 1 when the file exists and may not be written (read-only), else 0. */
int file_is_read_only(const char *name);
/* 1 when something of that name exists (a file, a directory, a device), else 0. */
int file_exists(const char *name);
/* Cuts the file to length bytes: 0 when done. */
int file_cut(const char *name, int32_t length);
/* 1 when a file of that name is there (no directory, no device) that cannot be opened for
   reading (no permission, an error of the disk), else 0. */
int file_is_unreadable(const char *name);
/* The length of the file in bytes; -1 when it cannot be opened for reading. */
int32_t file_length(const char *name);

#endif
