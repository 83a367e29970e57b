/*
 * The DOS file handle services on host files (INT 21h 2Fh, 3Ch to 43h, 56h, 5Ah, 5Bh). A DOS handle
 * is an index into a handle table of twenty, as in a PSP, whose first five belong to the standard
 * devices and are no files here; each of the others holds a host file descriptor. Errors come back
 * as DOS does them: the carry flag set and the DOS error code in AX.
 *
 * Names are DOS names of files in the current directory, taken byte for byte; a name with a
 * drive, a directory or a wildcard in it names no such file. Whatever a user may have put in
 * place of a file is met safely: a file is opened without blocking and without becoming a
 * controlling terminal, and only then is it looked at. Reading takes only regular files, so a
 * FIFO, a directory or a device cannot hang or feed the program; writing also takes character
 * devices, as DOS writes to NUL or PRN. A write beyond the file size limit or the disk's room
 * is a short count, as a full disk is on DOS, never the end of the program. A rename onto a plain
 * file replaces it, as a save does on Linux, where DOS would refuse (rename_file).
 */
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/host/devices/dos_psp.h"
#include "platform/host/devices/file_place.h"
#include "platform/host/machine/device.h"
#include "platform/host/machine/machine.h"

namespace host {
namespace dos_files {

namespace {

/* The disk transfer area, in the program's PSP. */
constexpr uint16_t DTA_OFFSET = 0x0080;
constexpr int HANDLES = 20;
constexpr int FIRST_FILE_HANDLE = 5;
constexpr size_t NAME_LIMIT = 128; /* a longer name is no name */
constexpr int TEMPORARY_NAME_TRIES = 100;

std::array<int, HANDLES> open_fds = [] {
    std::array<int, HANDLES> fds;
    fds.fill(-1);
    return fds;
}();
uint32_t temporary_counter = 0;

void fail(pc_regs &r, int code) {
    r.ax = (uint16_t)code;
    r.flags |= PC_CARRY;
}

void succeed(pc_regs &r) {
    r.flags &= (uint16_t)~PC_CARRY;
}

/* What DOS says where the host gave errno e; missing is the code for a name not found. */
int dos_error(int e, int missing) {
    switch (e) {
    case ENOENT:
        return missing;
    case ENOTDIR:
    case ENAMETOOLONG:
        return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOS_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return DOS_FILE_EXISTS;
    default: /* EACCES, EPERM, EISDIR, EROFS, ELOOP, ENXIO, ETXTBSY, ENOSPC ... */
        return DOS_ACCESS_DENIED;
    }
}

uint8_t *byte_at(uint16_t seg, uint16_t off, size_t i) {
    return memory_at(linear_address(seg, (uint16_t)(off + i)));
}

/* The zero-terminated text at seg:off; false when no zero byte comes within NAME_LIMIT. */
bool read_text(uint16_t seg, uint16_t off, std::string &text) {
    text.clear();
    for (size_t i = 0; i < NAME_LIMIT; ++i) {
        char c = (char)*byte_at(seg, off, i);
        if (c == '\0') return true;
        text += c;
    }
    return false;
}

bool plain_name(const std::string &name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return false;
    return true;
}

/* The file name at seg:off; false (with the error given) when it is not a plain DOS name. */
bool read_name(pc_regs &r, uint16_t seg, uint16_t off, std::string &name) {
    if (read_text(seg, off, name) && plain_name(name)) return true;
    fail(r, DOS_PATH_NOT_FOUND);
    return false;
}

int fd_of(uint16_t handle) {
    return handle < HANDLES ? open_fds[handle] : -1;
}

int free_handle() {
    for (int h = FIRST_FILE_HANDLE; h < HANDLES; ++h)
        if (open_fds[h] < 0) return h;
    return -1;
}

bool read_only(const char *name) {
    return access(name, F_OK) == 0 && access(name, W_OK) != 0;
}

/* Opens name with flags and gives the new handle in AX; only a regular file, or for writing a
   character device, is kept. The name is followed as far as it may be (file_place.h): a link
   to nothing or one that may not be followed is refused, and a missing name is created there
   and then, never through a link; so is a new file (O_EXCL), with the permission bits mode. */
void open_file(pc_regs &r, const std::string &name, int flags, int missing, mode_t mode = 0666) {
    int handle = free_handle();
    if (handle < 0) return fail(r, DOS_TOO_MANY_OPEN_FILES);
    int fd = -1;
    files::Place place;
    switch ((flags & O_EXCL) ? files::Found::nothing : files::find(name, place)) {
    case files::Found::file:
        fd = files::open_found(place, flags);
        break;
    case files::Found::nothing:
        if (flags & O_CREAT)
            fd = open(name.c_str(), flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      mode);
        else
            errno = ENOENT;
        break;
    case files::Found::refused:
        return fail(r, DOS_ACCESS_DENIED);
    case files::Found::failed:
        break;
    }
    if (fd < 0) return fail(r, dos_error(errno, missing));
    struct stat st;
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (writing && S_ISCHR(st.st_mode)))) {
        close(fd);
        return fail(r, DOS_ACCESS_DENIED);
    }
    if (S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    open_fds[handle] = fd;
    r.ax = (uint16_t)handle;
    succeed(r);
}

void create(pc_regs &r) { /* 3Ch; the attributes in CX are not kept */
    std::string name;
    if (read_name(r, r.ds, r.dx, name))
        open_file(r, name, O_RDWR | O_CREAT | O_TRUNC, DOS_PATH_NOT_FOUND);
}

void create_new(pc_regs &r) { /* 5Bh */
    std::string name;
    if (read_name(r, r.ds, r.dx, name))
        open_file(r, name, O_RDWR | O_CREAT | O_EXCL, DOS_PATH_NOT_FOUND);
}

/* 5Ah: DS:DX holds the directory, which must be the current one ("" or ".\"), followed by room
   for the name, which DOS makes up and appends. */
void create_temporary(pc_regs &r) {
    std::string path;
    if (!read_text(r.ds, r.dx, path) || (path != "" && path != ".\\"))
        return fail(r, DOS_PATH_NOT_FOUND);
    for (int i = 0; i < TEMPORARY_NAME_TRIES; ++i) {
        char name[9];
        uint32_t n = ((uint32_t)getpid() * 2654435761u) ^ (++temporary_counter * 40503u);
        std::snprintf(name, sizeof name, "%08X", (unsigned)n);
        /* No one else may read it, not even for the moment before a save gives it the bits
           of the file it replaces. */
        open_file(r, name, O_RDWR | O_CREAT | O_EXCL, DOS_PATH_NOT_FOUND, 0600);
        if (!(r.flags & PC_CARRY)) {
            files::keep_scratch(AT_FDCWD, name);
            for (size_t k = 0; k <= 8; ++k)
                *byte_at(r.ds, r.dx, path.size() + k) = (uint8_t)name[k];
            return;
        }
        if (r.ax != DOS_FILE_EXISTS) return;
    }
}

void open_existing(pc_regs &r) { /* 3Dh; the sharing bits of AL are not looked at */
    static const int access_flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    uint8_t mode = reg_lo(r.ax) & 0x07;
    if (mode > DOS_READ_WRITE) return fail(r, DOS_INVALID_ACCESS);
    std::string name;
    if (read_name(r, r.ds, r.dx, name)) open_file(r, name, access_flags[mode], DOS_FILE_NOT_FOUND);
}

void close_handle(pc_regs &r) { /* 3Eh */
    int fd = fd_of(r.bx);
    if (fd < 0) return fail(r, DOS_INVALID_HANDLE);
    open_fds[r.bx] = -1;
    if (close(fd) != 0 && errno != EINTR) return fail(r, DOS_ACCESS_DENIED);
    succeed(r);
}

void read_handle(pc_regs &r) { /* 3Fh */
    int fd = fd_of(r.bx);
    if (fd < 0) return fail(r, DOS_INVALID_HANDLE);
    std::string bytes(r.cx, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n > 0) {
            got += (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && got == 0 && errno != EAGAIN) return fail(r, DOS_ACCESS_DENIED);
        break;
    }
    for (size_t i = 0; i < got; ++i)
        *byte_at(r.ds, r.dx, i) = (uint8_t)bytes[i];
    r.ax = (uint16_t)got;
    succeed(r);
}

/* Past the file size limit a write is to fail as on a full disk rather than end the program.
   Looked at when writing, after the start-up has set its handlers: a disposition someone
   chose is left alone, and only the default, which would end the program, is replaced. */
void keep_file_size_signal_from_ending() {
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

bool disk_full(int e) {
    return e == ENOSPC || e == EFBIG || e == EDQUOT || e == EAGAIN;
}

/* Whether a write of size bytes at the file pointer finds room on the disk, where that can be
   known beforehand (a file system that reserves room on request): a write that would not fit
   is then not begun, so that it cannot stop part-way over the bytes it replaces. */
bool room_for(int fd, size_t size) {
    struct stat st;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || at < 0 || at + (off_t)size <= st.st_size)
        return true;
    const off_t from = at > st.st_size ? st.st_size : at;
    return fallocate(fd, FALLOC_FL_KEEP_SIZE, from, at + (off_t)size - from) == 0 ||
           !(errno == ENOSPC || errno == EDQUOT);
}

void write_handle(pc_regs &r) { /* 40h */
    int fd = fd_of(r.bx);
    if (fd < 0) return fail(r, DOS_INVALID_HANDLE);
    if (r.cx == 0) { /* cut the file at its file pointer; a device has no length to cut */
        struct stat st;
        off_t at = lseek(fd, 0, SEEK_CUR);
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (at < 0 || ftruncate(fd, at) != 0))
            return fail(r, DOS_ACCESS_DENIED);
        r.ax = 0;
        return succeed(r);
    }
    std::string bytes(r.cx, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char)*byte_at(r.ds, r.dx, i);
    keep_file_size_signal_from_ending();
    if (!room_for(fd, bytes.size())) {
        r.ax = 0;
        return succeed(r);
    }
    size_t put = 0;
    while (put < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n > 0) {
            put += (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && put == 0 && !disk_full(errno)) return fail(r, DOS_ACCESS_DENIED);
        break;
    }
    r.ax = (uint16_t)put;
    succeed(r);
}

void delete_file(pc_regs &r) { /* 41h */
    std::string name;
    if (!read_name(r, r.ds, r.dx, name)) return;
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) return fail(r, dos_error(errno, DOS_FILE_NOT_FOUND));
    if (S_ISDIR(st.st_mode) || read_only(name.c_str())) return fail(r, DOS_ACCESS_DENIED);
    if (unlink(name.c_str()) != 0) return fail(r, dos_error(errno, DOS_FILE_NOT_FOUND));
    files::forget_scratch(AT_FDCWD, name);
    succeed(r);
}

void seek_handle(pc_regs &r) { /* 42h */
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    int fd = fd_of(r.bx);
    if (fd < 0) return fail(r, DOS_INVALID_HANDLE);
    uint8_t origin = reg_lo(r.ax);
    if (origin > DOS_SEEK_END) return fail(r, DOS_INVALID_FUNCTION);
    uint32_t raw = (uint32_t)r.cx << 16 | r.dx;
    off_t offset = origin == DOS_SEEK_SET ? (off_t)raw : (off_t)(int32_t)raw;
    off_t at = lseek(fd, offset, origins[origin]);
    if (at < 0 && errno == ESPIPE) at = 0;            /* a device has no file pointer */
    if (at < 0) return fail(r, DOS_INVALID_FUNCTION); /* before the start of the file */
    r.dx = (uint16_t)((uint64_t)at >> 16);
    r.ax = (uint16_t)at;
    succeed(r);
}

void attributes(pc_regs &r) { /* 43h; setting them (AL = 1) is not offered */
    if (reg_lo(r.ax) != 0) return fail(r, DOS_INVALID_FUNCTION);
    std::string name;
    if (!read_name(r, r.ds, r.dx, name)) return;
    struct stat st;
    if (stat(name.c_str(), &st) != 0) return fail(r, dos_error(errno, DOS_FILE_NOT_FOUND));
    r.cx = (uint16_t)((S_ISDIR(st.st_mode) ? DOS_ATTR_DIRECTORY : 0) |
                      (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode) ? DOS_ATTR_DEVICE : 0) |
                      (read_only(name.c_str()) ? DOS_ATTR_READ_ONLY : 0));
    succeed(r);
}

/* The whole of a small file, read from its start. */
bool read_whole(int fd, std::string &bytes) {
    bytes.clear();
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n > 0)
            bytes.append(buf, (size_t)n);
        else if (errno != EINTR)
            return false;
    }
}

/* A rename onto a file that is there, which DOS refuses, is what a program does to replace a
   file, and the host PC replaces it as a Linux user expects: where the file really is (the
   target, when the name is a link that may be followed), with the old file's owner, group and
   permission bits, the new bytes on the disk before the rename. A file with other hard links,
   one whose directory may not be written or lies on another file system, or one whose owner
   the user cannot give to a new file (someone else's, that the user may write), gets the new
   bytes in place instead, so that the links stay and the file stays whose it was. What is
   replaced is the file opened and looked at here, never one found again by its name later.
   Onto anything but a plain file that may be written (a directory, a device, a link to
   nothing) the rename is refused, as DOS refuses it. */
bool replace_file(const std::string &from, const std::string &to) {
    files::Place target;
    if (files::find(to, target) != files::Found::file) return false;
    const int old = files::open_found(target, O_WRONLY);
    if (old < 0) return false;
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat old_file, new_file;
    bool ok = in >= 0 && fstat(old, &old_file) == 0 && S_ISREG(old_file.st_mode) &&
              fstat(in, &new_file) == 0 && S_ISREG(new_file.st_mode);
    bool done = ok && new_file.st_dev == old_file.st_dev && new_file.st_ino == old_file.st_ino;
    if (ok && !done && old_file.st_nlink == 1 && files::take_owner_and_mode(in, old_file) &&
        fsync(in) == 0)
        done = renameat(AT_FDCWD, from.c_str(), target.dir(), target.name().c_str()) == 0;
    if (ok && !done) {
        std::string bytes;
        done =
            lseek(in, 0, SEEK_SET) == 0 && read_whole(in, bytes) && files::write_over(old, bytes);
        if (close(old) != 0) done = false;
        if (done) unlink(from.c_str());
    } else {
        close(old);
    }
    if (in >= 0) close(in);
    if (done) files::forget_scratch(AT_FDCWD, from);
    return done;
}

/* A temporary file is the user's alone while it is made; renamed to a free name it becomes a
   file of the user's like any other, with the bits a new file gets (the umask's). */
void give_new_file_bits(const std::string &temporary) {
    const int fd = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, 0666 & ~mask);
    close(fd);
}

/* 56h. A file system that cannot promise in one step that the rename goes only onto a name
   that is free gets a look first. */
void rename_file(pc_regs &r) {
    std::string from, to;
    if (!read_name(r, r.ds, r.dx, from) || !read_name(r, r.es, r.di, to)) return;
    struct stat there;
    if (lstat(to.c_str(), &there) == 0) {
        if (lstat(from.c_str(), &there) != 0) return fail(r, dos_error(errno, DOS_FILE_NOT_FOUND));
        if (!replace_file(from, to)) return fail(r, DOS_ACCESS_DENIED);
        return succeed(r);
    }
    if (files::is_scratch(AT_FDCWD, from)) give_new_file_bits(from);
    int done = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
        struct stat st;
        if (lstat(to.c_str(), &st) == 0) return fail(r, DOS_ACCESS_DENIED);
        done = rename(from.c_str(), to.c_str());
    }
    if (done != 0)
        return fail(r, errno == EEXIST ? DOS_ACCESS_DENIED : dos_error(errno, DOS_FILE_NOT_FOUND));
    files::forget_scratch(AT_FDCWD, from);
    succeed(r);
}

void transfer_area(pc_regs &r) { /* 2Fh */
    r.es = psp_segment();
    r.bx = DTA_OFFSET;
}

/* Closes the files a program left open. */
void reset(const Config &) {
    files::forget_all_scratch();
    for (int &fd : open_fds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

/* A program ended by a signal cannot remove the scratch file of a save it was making. */
void shutdown_from_signal() {
    files::remove_scratch_files_from_signal();
}

const DeviceRegistration dos_files_device({
    .name = "dos files",
    .services = {{0x21, 0x2F, transfer_area},
                 {0x21, 0x3C, create},
                 {0x21, 0x3D, open_existing},
                 {0x21, 0x3E, close_handle},
                 {0x21, 0x3F, read_handle},
                 {0x21, 0x40, write_handle},
                 {0x21, 0x41, delete_file},
                 {0x21, 0x42, seek_handle},
                 {0x21, 0x43, attributes},
                 {0x21, 0x56, rename_file},
                 {0x21, 0x5A, create_temporary},
                 {0x21, 0x5B, create_new}},
    .reset = {reset},
    .shutdown = {nullptr, order::device, shutdown_from_signal},
});

} // namespace

} // namespace dos_files
} // namespace host
