/*
 * The loader of qxpc: a .COM file into the host PC, with the PSP and environment DOS gives it.
 *
 * Memory as DOS leaves it for a .COM program: the environment's block, then the program's own
 * from the PSP to the top of memory (9000h, where the host PC's memory for DOS ends), so that a
 * program must give memory back (INT 21h 4Ah) before it can allocate any.
 */
#include "platform/host/qxpc/load.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/devices/dos_memory.h"
#include "platform/host/machine/machine.h"

namespace host::qxpc {

namespace {

std::string why(const std::string &path, const char *what) {
    return path + ": " + what;
}

/* Reads up to limit + 1 bytes, so that a file that grew past its size is seen too. */
bool read_all(int fd, std::vector<uint8_t> &bytes, std::size_t limit) {
    bytes.resize(limit + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += (std::size_t)n;
    }
    bytes.resize(got);
    return true;
}

bool needs_quotes(const std::string &word) {
    return word.empty() || word.find_first_of(" \t") != std::string::npos;
}

/* PSP fields DOS fills in for a program it starts. */
constexpr uint16_t PSP_TOP_OF_MEMORY = 0x02;
constexpr uint16_t PSP_PARENT = 0x16;
constexpr uint16_t PSP_HANDLES = 0x18;
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t PSP_HANDLE_COUNT = 0x32;
constexpr uint16_t PSP_HANDLE_TABLE = 0x34;
constexpr uint16_t PSP_DOS_CALL = 0x50;
constexpr uint16_t PSP_FCB1 = 0x5C;
constexpr uint16_t PSP_FCB2 = 0x6C;
constexpr uint16_t PSP_TAIL = 0x80;

void put_bytes(uint32_t at, const void *bytes, std::size_t n) {
    const uint8_t *b = (const uint8_t *)bytes;
    for (std::size_t i = 0; i < n; ++i)
        *memory_at(at + (uint32_t)i) = b[i];
}

/* An unopened FCB with a blank name, for the first two words of the tail. */
void blank_fcb(uint32_t at) {
    *memory_at(at) = 0;
    for (uint32_t i = 1; i <= 11; ++i)
        *memory_at(at + i) = ' ';
}

} // namespace

bool read_com(const std::string &path, std::vector<uint8_t> &image, std::string &error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = why(path, errno == ENOENT ? "no such file" : std::strerror(errno));
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (!ok)
        error = why(path, std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        error = why(path, "a directory, not a .COM program"), ok = false;
    else if (!S_ISREG(st.st_mode))
        error = why(path, "not a regular file, so no .COM program"), ok = false;
    else if (!read_all(fd, image, COM_MAX_BYTES))
        error = why(path, std::strerror(errno)), ok = false;
    close(fd);
    if (!ok) return false;
    if (image.size() > COM_MAX_BYTES) {
        error = why(path, "more than 65,280 bytes, too large for a .COM program");
        return false;
    }
    if (image.size() >= 2 &&
        ((image[0] == 'M' && image[1] == 'Z') || (image[0] == 'Z' && image[1] == 'M'))) {
        error = why(path, "an MZ executable (.EXE); qxpc runs only .COM programs");
        return false;
    }
    return true;
}

bool command_tail(const std::vector<std::string> &words, std::string &tail, std::string &error) {
    tail.clear();
    for (const std::string &word : words) {
        if (word.find('\r') != std::string::npos) {
            error = "an argument holds a carriage return, which ends a DOS command tail";
            return false;
        }
        tail += ' ';
        tail += needs_quotes(word) ? "\"" + word + "\"" : word;
    }
    if (tail.size() > TAIL_MAX_CHARS) {
        error = "the command tail is " + std::to_string(tail.size()) +
                " characters long; DOS takes at most 126";
        return false;
    }
    return true;
}

std::string dos_program_name(const std::string &path) {
    std::size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (char &c : name)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return "C:\\" + name;
}

bool environment_block(char **environment, const std::string &program_name, bool dos3,
                       std::string &block, std::string &error) {
    block.clear();
    for (char **e = environment; e && *e; ++e)
        if (std::strncmp(*e, "QX_", 3) == 0 && std::strncmp(*e, "QX_KEYS=", 8) != 0) {
            block += *e;
            block += '\0';
        }
    if (block.empty()) block += '\0'; /* an empty environment still ends with its zero */
    block += '\0';
    if (dos3) {
        block += '\1';
        block += '\0';
        block += program_name;
        block += '\0';
    }
    if (block.size() > ENVIRONMENT_MAX_BYTES) {
        error = "the QX_* variables take " + std::to_string(block.size()) +
                " bytes of DOS environment; DOS takes at most 32768";
        return false;
    }
    return true;
}

uint16_t load(const std::vector<uint8_t> &image, const std::string &tail,
              const std::string &environment) {
    const uint16_t paragraphs = (uint16_t)((environment.size() + 15) / 16);
    const dos_memory::ProgramBlocks blocks = dos_memory::give_program(paragraphs);
    put_bytes(linear_address(blocks.environment, 0), environment.data(), environment.size());

    const uint32_t psp = linear_address(blocks.psp, 0);
    const uint8_t terminate[] = {0xCD, 0x20};      /* INT 20h */
    const uint8_t dos_call[] = {0xCD, 0x21, 0xCB}; /* INT 21h, RETF */
    /* The standard handles: CON three times (0 to 2), AUX (3), PRN (4), the rest unused. */
    const uint8_t handles[20] = {1,    1,    1,    0,    2,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    put_bytes(psp, terminate, sizeof terminate);
    write_word(psp + PSP_TOP_OF_MEMORY, blocks.end);
    write_word(psp + PSP_PARENT, blocks.psp); /* its own parent, as the first program's is */
    put_bytes(psp + PSP_HANDLES, handles, sizeof handles);
    write_word(psp + PSP_ENVIRONMENT, blocks.environment);
    write_word(psp + PSP_HANDLE_COUNT, sizeof handles);
    write_word(psp + PSP_HANDLE_TABLE, PSP_HANDLES);
    write_word(psp + PSP_HANDLE_TABLE + 2, blocks.psp);
    put_bytes(psp + PSP_DOS_CALL, dos_call, sizeof dos_call);
    blank_fcb(psp + PSP_FCB1);
    blank_fcb(psp + PSP_FCB2);
    *memory_at(psp + PSP_TAIL) = (uint8_t)tail.size();
    put_bytes(psp + PSP_TAIL + 1, tail.data(), tail.size());
    *memory_at(psp + PSP_TAIL + 1 + (uint32_t)tail.size()) = '\r';

    put_bytes(psp + 0x100, image.data(), image.size());
    write_word(psp + 0xFFFE, 0); /* RET at the outermost level returns to the INT 20h at 0 */
    return blocks.psp;
}

} // namespace host::qxpc
