/*
 * The DOS file handle services (INT 21h) in-process, through pc_int as program code calls
 * them: the error codes for what a user may have put where a file should be (a directory, a
 * FIFO, a device, a link, a read-only file) and for names that are no DOS names, reading,
 * writing, seeking and cutting, a full disk and the file size limit, the handle table, the
 * temporary file, and the calls that the text files make as the machine's trace shows them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/host/machine/machine.h"
#include "platform/runtime.h"
#include "support/ordinary_user.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/virtual_pc.h"

namespace {

constexpr uint16_t NAMES = 0x2000; /* where the tests put names and data in the PC's memory */
constexpr uint16_t SECOND_NAME = 0x0100;
constexpr uint16_t DATA = 0x0200;

struct Answer {
    bool carry;
    uint16_t ax, cx, dx;
};

void put_text(uint16_t off, const std::string &text) {
    std::memcpy(host::memory_at(host::linear_address(NAMES, off)), text.c_str(), text.size() + 1);
}

std::string text_at(uint16_t off) {
    return (const char *)host::memory_at(host::linear_address(NAMES, off));
}

Answer int21(pc_regs r) {
    pc_int(0x21, &r);
    return {(r.flags & PC_CARRY) != 0, r.ax, r.cx, r.dx};
}

/* A function that takes a name at DS:DX (and for 56h a second one at ES:DI). */
Answer name_call(uint16_t ax, const std::string &name, const char *second = nullptr) {
    put_text(0, name);
    pc_regs r = {};
    r.ax = ax;
    r.ds = NAMES;
    r.dx = 0;
    if (second) {
        put_text(SECOND_NAME, second);
        r.es = NAMES;
        r.di = SECOND_NAME;
    }
    return int21(r);
}

Answer handle_call(uint16_t ax, uint16_t handle, uint16_t cx = 0, uint16_t dx = DATA) {
    pc_regs r = {};
    r.ax = ax;
    r.bx = handle;
    r.cx = cx;
    r.ds = NAMES;
    r.dx = dx;
    return int21(r);
}

Answer write_bytes(uint16_t handle, const std::string &bytes) {
    std::memcpy(host::memory_at(host::linear_address(NAMES, DATA)), bytes.data(), bytes.size());
    return handle_call(0x4000, handle, (uint16_t)bytes.size());
}

std::string read_bytes(uint16_t handle, uint16_t count) {
    Answer a = handle_call(0x3F00, handle, count);
    EXPECT_FALSE(a.carry);
    return std::string((const char *)host::memory_at(host::linear_address(NAMES, DATA)), a.ax);
}

uint32_t seek(uint16_t handle, uint8_t origin, int32_t offset) {
    Answer a = handle_call(reg_pair(0x42, origin), handle, (uint16_t)((uint32_t)offset >> 16),
                           (uint16_t)offset);
    EXPECT_FALSE(a.carry);
    return (uint32_t)a.dx << 16 | a.ax;
}

uint16_t opened(uint16_t ax, const std::string &name) {
    Answer a = name_call(ax, name);
    EXPECT_FALSE(a.carry) << name << ": error " << a.ax;
    return a.ax;
}

/* Each test on a fresh machine, in a fresh current directory that holds what a user may have
   left there: a file, a directory, a FIFO, a link to a device and a link to nothing. */
class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        qxtest::boot_virtual_pc();
        qxtest::write_file("FILE.TXT", "content");
        ASSERT_EQ(mkdir("DIR", 0755), 0);
        ASSERT_EQ(mkfifo("FIFO", 0644), 0);
        ASSERT_EQ(symlink("/dev/full", "FULL"), 0);
        ASSERT_EQ(symlink("NOWHERE", "DANGLE"), 0);
    }
    void TearDown() override {
        host::stop_trace();
        qxtest::boot_virtual_pc(); /* closes what a test left open */
    }

    /* Every entry of the directory with its kind (and a file's bytes). */
    static std::map<std::string, std::string> room() {
        std::map<std::string, std::string> entries;
        for (const auto &e : std::filesystem::directory_iterator(".")) {
            const std::string name = e.path().filename().string();
            auto status = e.symlink_status();
            if (std::filesystem::is_symlink(status))
                entries[name] = "link to " + std::filesystem::read_symlink(e.path()).string();
            else if (std::filesystem::is_directory(status))
                entries[name] = "directory";
            else if (std::filesystem::is_fifo(status))
                entries[name] = "fifo";
            else
                entries[name] = "file " + qxtest::read_file(name);
        }
        return entries;
    }

    qxtest::TempWorkingDir dir;
};

struct NameCase {
    const char *name;
    uint16_t ax;
    const char *file;
    const char *second; /* 56h: the new name */
    uint16_t error;     /* 0: the call succeeds */
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.name;
}

class DosFileNames : public DosFiles, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DosFileNames, GiveTheDosErrorAndLeaveEverythingAsItWasOnFailure) {
    const NameCase &c = GetParam();
    const auto before = room();
    Answer a = name_call(c.ax, c.file, c.second);
    EXPECT_EQ(a.carry, c.error != 0);
    if (c.error) {
        EXPECT_EQ(a.ax, c.error);
        EXPECT_EQ(room(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosFileNames,
    ::testing::Values(
        NameCase{"OpenMissing", 0x3D00, "NONE.TXT", nullptr, DOS_FILE_NOT_FOUND},
        NameCase{"OpenInADirectory", 0x3D00, "DIR\\FILE.TXT", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenOnADrive", 0x3D00, "C:FILE.TXT", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenAHostPath", 0x3D00, "/etc/passwd", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenParentDirectory", 0x3D00, "../FILE.TXT", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenNoName", 0x3D00, "", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenWildcard", 0x3D00, "*.TXT", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"OpenFile", 0x3D00, "FILE.TXT", nullptr, 0},
        NameCase{"OpenFileBadAccess", 0x3D03, "FILE.TXT", nullptr, DOS_INVALID_ACCESS},
        NameCase{"ReadDirectory", 0x3D00, "DIR", nullptr, DOS_ACCESS_DENIED},
        NameCase{"ReadWriteDirectory", 0x3D02, "DIR", nullptr, DOS_ACCESS_DENIED},
        NameCase{"ReadFifo", 0x3D00, "FIFO", nullptr, DOS_ACCESS_DENIED},
        NameCase{"WriteFifo", 0x3D01, "FIFO", nullptr, DOS_ACCESS_DENIED},
        NameCase{"ReadDevice", 0x3D00, "FULL", nullptr, DOS_ACCESS_DENIED},
        NameCase{"WriteDevice", 0x3D01, "FULL", nullptr, 0},
        NameCase{"CreateOverDirectory", 0x3C00, "DIR", nullptr, DOS_ACCESS_DENIED},
        NameCase{"CreateOverFifo", 0x3C00, "FIFO", nullptr, DOS_ACCESS_DENIED},
        /* A link to nothing is never followed to make a file where it points. */
        NameCase{"CreateOverLinkToNothing", 0x3C00, "DANGLE", nullptr, DOS_ACCESS_DENIED},
        NameCase{"OpenLinkToNothingToWrite", 0x3D02, "DANGLE", nullptr, DOS_ACCESS_DENIED},
        NameCase{"CreateNewOverFile", 0x5B00, "FILE.TXT", nullptr, DOS_FILE_EXISTS},
        NameCase{"CreateNewOverDeviceLink", 0x5B00, "FULL", nullptr, DOS_FILE_EXISTS},
        NameCase{"CreateNewOverLinkToNothing", 0x5B00, "DANGLE", nullptr, DOS_FILE_EXISTS},
        NameCase{"CreateNew", 0x5B00, "NEW.TXT", nullptr, 0},
        NameCase{"TemporaryElsewhere", 0x5A00, "DIR\\", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"DeleteMissing", 0x4100, "NONE.TXT", nullptr, DOS_FILE_NOT_FOUND},
        NameCase{"DeleteDirectory", 0x4100, "DIR", nullptr, DOS_ACCESS_DENIED},
        NameCase{"DeleteInADirectory", 0x4100, "DIR\\FILE.TXT", nullptr, DOS_PATH_NOT_FOUND},
        NameCase{"AttributesMissing", 0x4300, "NONE.TXT", nullptr, DOS_FILE_NOT_FOUND},
        NameCase{"AttributesSet", 0x4301, "FILE.TXT", nullptr, DOS_INVALID_FUNCTION},
        NameCase{"RenameOntoDirectory", 0x5600, "FILE.TXT", "DIR", DOS_ACCESS_DENIED},
        NameCase{"RenameOntoLink", 0x5600, "FILE.TXT", "DANGLE", DOS_ACCESS_DENIED},
        NameCase{"RenameMissing", 0x5600, "NONE.TXT", "NEW.TXT", DOS_FILE_NOT_FOUND},
        NameCase{"RenameIntoADirectory", 0x5600, "FILE.TXT", "DIR\\FILE.TXT", DOS_PATH_NOT_FOUND},
        NameCase{"Rename", 0x5600, "FILE.TXT", "NEW.TXT", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DosFiles, NamesThatSucceedDoWhatTheySay) {
    uint16_t attrs = name_call(0x4300, "DIR").cx;
    EXPECT_EQ(attrs, DOS_ATTR_DIRECTORY);
    EXPECT_EQ(name_call(0x4300, "FILE.TXT").cx, 0);
    EXPECT_FALSE(name_call(0x5600, "FILE.TXT", "MOVED.TXT").carry);
    EXPECT_FALSE(name_call(0x4100, "DANGLE").carry); /* only the link goes */
    EXPECT_FALSE(name_call(0x4100, "FULL").carry);
    auto after = room();
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"DIR", "directory"}, {"FIFO", "fifo"}, {"MOVED.TXT", "file content"}}));
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

/* What only an ordinary user is refused: a read-only file may be read, not written, cut,
   replaced or removed, and says so in its attributes. */
struct ReadOnlyCase {
    const char *name;
    uint16_t ax;
    int result; /* the child's answer: the error code, or 100 + the attributes for 43h */
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os) {
    *os << c.name;
}

class DosReadOnlyFile : public DosFiles, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(DosReadOnlyFile, IsKeptFromWriting) {
    const ReadOnlyCase &c = GetParam();
    ASSERT_EQ(chmod("FILE.TXT", 0444), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    const qxtest::OrdinaryUserRun run = qxtest::run_as_ordinary_user([&c] {
        Answer a = name_call(c.ax, "FILE.TXT");
        if (c.ax == 0x4300 && !a.carry) return 100 + a.cx;
        return a.carry ? (int)a.ax : 0;
    });
    if (!run.not_run.empty()) GTEST_SKIP() << run.not_run;
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(qxtest::read_file("FILE.TXT"), "content");
}

INSTANTIATE_TEST_SUITE_P(Cases, DosReadOnlyFile,
                         ::testing::Values(ReadOnlyCase{"Attributes", 0x4300, 100 + 1},
                                           ReadOnlyCase{"OpenForReading", 0x3D00, 0},
                                           ReadOnlyCase{"OpenForWriting", 0x3D01, 5},
                                           ReadOnlyCase{"Create", 0x3C00, 5},
                                           ReadOnlyCase{"Delete", 0x4100, 5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DosFiles, WriteSeekReadAndCutAtTheFilePointer) {
    uint16_t h = opened(0x3C00, "T.TXT");
    EXPECT_EQ(write_bytes(h, "hello world").ax, 11);
    EXPECT_EQ(seek(h, DOS_SEEK_SET, 6), 6u);
    EXPECT_EQ(write_bytes(h, "").ax, 0); /* cuts the file here */
    EXPECT_EQ(seek(h, DOS_SEEK_END, 0), 6u);
    EXPECT_EQ(seek(h, DOS_SEEK_CUR, -2), 4u);
    EXPECT_EQ(read_bytes(h, 100), "o ");
    EXPECT_EQ(seek(h, DOS_SEEK_SET, 0), 0u);
    EXPECT_EQ(read_bytes(h, 3), "hel");
    EXPECT_FALSE(handle_call(0x3E00, h).carry);
    EXPECT_EQ(qxtest::read_file("T.TXT"), "hello ");

    /* 3Ch on an existing file cuts it; 3Dh for writing keeps the rest of it. */
    h = opened(0x3D01, "T.TXT");
    EXPECT_EQ(write_bytes(h, "J").ax, 1);
    handle_call(0x3E00, h);
    EXPECT_EQ(qxtest::read_file("T.TXT"), "Jello ");
    handle_call(0x3E00, opened(0x3C00, "T.TXT"));
    EXPECT_EQ(qxtest::read_file("T.TXT"), "");
}

struct HandleCase {
    const char *name;
    uint16_t ax;
    int handle; /* -1: the open file's */
    uint16_t cx, dx;
    uint16_t error;
};

void PrintTo(const HandleCase &c, std::ostream *os) {
    *os << c.name;
}

class DosHandles : public DosFiles, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(DosHandles, RefuseWhatIsNoOpenFile) {
    const HandleCase &c = GetParam();
    uint16_t h = opened(0x3D00, "FILE.TXT");
    Answer a = handle_call(c.ax, c.handle < 0 ? h : (uint16_t)c.handle, c.cx, c.dx);
    EXPECT_TRUE(a.carry);
    EXPECT_EQ(a.ax, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosHandles,
    ::testing::Values(HandleCase{"CloseUnused", 0x3E00, 19, 0, 0, DOS_INVALID_HANDLE},
                      HandleCase{"CloseBeyondTheTable", 0x3E00, 99, 0, 0, DOS_INVALID_HANDLE},
                      HandleCase{"ReadStandardInput", 0x3F00, 0, 1, 0, DOS_INVALID_HANDLE},
                      HandleCase{"WriteStandardOutput", 0x4000, 1, 1, 0, DOS_INVALID_HANDLE},
                      HandleCase{"SeekUnused", 0x4200, 6, 0, 0, DOS_INVALID_HANDLE},
                      HandleCase{"SeekFromNowhere", 0x4203, -1, 0, 0, DOS_INVALID_FUNCTION},
                      HandleCase{"SeekBeforeTheStart", 0x4201, -1, 0xFFFF, 0xFFF0,
                                 DOS_INVALID_FUNCTION},
                      HandleCase{"WriteWhatIsOpenForReading", 0x4000, -1, 1, 0, DOS_ACCESS_DENIED}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DosFiles, FifteenFilesAtOnceAndThenNoMore) {
    std::set<uint16_t> handles;
    for (int i = 0; i < 15; ++i)
        handles.insert(opened(0x3D00, "FILE.TXT"));
    EXPECT_EQ(handles, (std::set<uint16_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    Answer a = name_call(0x3C00, "MORE.TXT");
    EXPECT_TRUE(a.carry);
    EXPECT_EQ(a.ax, DOS_TOO_MANY_OPEN_FILES);
    EXPECT_FALSE(std::filesystem::exists("MORE.TXT")) << "refused before anything was made";
    handle_call(0x3E00, 9);
    EXPECT_EQ(opened(0x3D00, "FILE.TXT"), 9);
}

/* A full disk, or the end of the room the file size limit leaves, is a short count without
   an error, as DOS gives it; the program is never ended by SIGXFSZ. */
TEST_F(DosFiles, AFullDiskGivesAShortCount) {
    uint16_t h = opened(0x3D01, "FULL");
    Answer a = write_bytes(h, std::string(200, 'x'));
    EXPECT_FALSE(a.carry);
    EXPECT_EQ(a.ax, 0);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit room = {50, 50};
        if (setrlimit(RLIMIT_FSIZE, &room) != 0) _exit(99);
        uint16_t f = opened(0x3C00, "BIG.TXT");
        Answer first = write_bytes(f, std::string(200, 'y'));
        Answer second = write_bytes(f, "z");
        _exit(first.carry || second.carry ? 98 : first.ax + second.ax);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 50);
    EXPECT_EQ(qxtest::read_file("BIG.TXT"), std::string(50, 'y'));
}

/* 5Ah makes up a name that is free, creates the file and appends the name to the directory
   given, which can only be the current one. */
TEST_F(DosFiles, TemporaryFilesGetNamesOfTheirOwn) {
    std::set<std::string> names;
    for (const char *directory : {"", ".\\", "", ".\\"}) {
        Answer a = name_call(0x5A00, directory);
        ASSERT_FALSE(a.carry) << a.ax;
        EXPECT_EQ(write_bytes(a.ax, "t").ax, 1);
        handle_call(0x3E00, a.ax);
        const std::string full = text_at(0);
        ASSERT_EQ(full.substr(0, strlen(directory)), directory);
        const std::string name = full.substr(strlen(directory));
        EXPECT_EQ(name.size(), 8u) << name;
        EXPECT_EQ(qxtest::read_file(name), "t");
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(room().size(), 5u + 4u);
}

/* A temporary file is where a save puts its copy of a file first: no one but the user may
   read it, whatever the umask lets through, until it takes the place of a file with other bits. */
TEST_F(DosFiles, ATemporaryFileIsTheUsersAlone) {
    const mode_t old_umask = umask(022);
    Answer a = name_call(0x5A00, "");
    umask(old_umask);
    ASSERT_FALSE(a.carry) << a.ax;
    handle_call(0x3E00, a.ax);
    struct stat st;
    ASSERT_EQ(stat(text_at(0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

std::vector<uint8_t> dos_calls(const std::vector<host::TraceEvent> &trace) {
    std::vector<uint8_t> functions;
    for (const host::TraceEvent &e : trace)
        if (e.kind == host::TraceEvent::interrupt && e.where == 0x21)
            functions.push_back(reg_hi(e.value));
    return functions;
}

/* The text files reach the files only through INT 21h: the disk transfer area asked for, then
   the call; a line feed leaves as CR LF, and a Ctrl-Z ends the reading with no read after it. */
TEST_F(DosFiles, TextFilesShowInTheTraceAsDosCalls) {
    host::start_trace(true);
    text_file *f = text_create("T.TXT");
    ASSERT_NE(f, nullptr);
    text_printf(f, "a\nb\n");
    EXPECT_EQ(text_close(f), 0);
    EXPECT_EQ(dos_calls(host::take_trace()), (std::vector<uint8_t>{0x2F, 0x3C, 0x2F, 0x40, 0x3E}));
    EXPECT_EQ(qxtest::read_file("T.TXT"), "a\r\nb\r\n");

    qxtest::write_file("T.TXT", "x\r\ny\x1a" + std::string(300, 'z'));
    f = text_open_read("T.TXT");
    char line[80];
    EXPECT_EQ(text_read_line(f, line, sizeof line), 2);
    EXPECT_STREQ(line, "x\n");
    EXPECT_EQ(text_read_line(f, line, sizeof line), 1);
    EXPECT_EQ(text_read_line(f, line, sizeof line), 0);
    EXPECT_EQ(text_close(f), 0);
    EXPECT_EQ(dos_calls(host::take_trace()), (std::vector<uint8_t>{0x2F, 0x3D, 0x2F, 0x3F, 0x3E}));

    EXPECT_EQ(file_is_read_only("T.TXT"), 0);
    EXPECT_EQ(file_rename("T.TXT", "FILE.TXT"), 0) << "the host replaces a plain file";
    EXPECT_EQ(file_remove("T.TXT"), -1);
    EXPECT_EQ(dos_calls(host::take_trace()),
              (std::vector<uint8_t>{0x2F, 0x43, 0x2F, 0x56, 0x2F, 0x41}));
    EXPECT_EQ(qxtest::read_file("FILE.TXT"), "x\r\ny\x1a" + std::string(300, 'z'));
}

/* The trace leaves software interrupts out unless asked, as the port and screen tests want. */
TEST_F(DosFiles, InterruptsAreTracedOnlyWhenAsked) {
    host::start_trace();
    text_close(text_create("T.TXT"));
    EXPECT_TRUE(host::take_trace().empty());
}

/* A program that opens more text files than there are records gets none, and the DOS handle
   it took goes back. */
TEST_F(DosFiles, TextFileRecordsRunOutWithoutLosingHandles) {
    std::vector<text_file *> files;
    for (text_file *f; (f = text_open_read("FILE.TXT")) != nullptr;)
        files.push_back(f);
    EXPECT_GE(files.size(), 2u);
    for (text_file *f : files)
        EXPECT_EQ(text_close(f), 0);
    for (int i = 0; i < 15; ++i)
        opened(0x3D00, "FILE.TXT");
}

} // namespace
