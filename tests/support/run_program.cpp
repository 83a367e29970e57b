/*
 * Running executables for whole-program tests: fork, set up the environment and pipes, exec,
 * and collect both output streams without deadlock.
 */
#include "support/run_program.h"

#include "built_programs.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace qxtest {

namespace {

bool dos_edition = false;
bool qxpc_edition = false;

/* The DOS edition's file of a program executable of the build, or empty. */
std::string dos_file_of(const std::string &path) {
    for (const BuiltProgram &p : built_programs) {
        const std::string tail = std::string("/") + p.path;
        if (*p.dos_file && path.size() >= tail.size() &&
            path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
            return p.dos_file;
    }
    return "";
}

/* The DOS emulator of this test process: one DOSBox-X (platform/dos/runner/dosbox-x.js) that
   runs every DOS case of the process, so that the emulator starts once rather than once a case.
   scripts/dosrun hands its runs over through the two pipes (requests, answers); the runner ends
   when the process does and its end of the request pipe closes, or after a run that failed, and
   then the next run starts another. */
struct DosSession {
    pid_t pid = -1;
    int requests = -1, answers = -1;
};

const DosSession &dos_session() {
    static DosSession s;
    if (s.pid > 0 && waitpid(s.pid, nullptr, WNOHANG) == 0) return s;
    if (s.pid > 0) {
        close(s.requests);
        close(s.answers);
    }
    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) || pipe2(from, O_CLOEXEC)) throw std::runtime_error("pipe");
    std::string runner = std::string(QX_SOURCE_DIR) + "/platform/dos/runner/dosbox-x.js";
    std::string driver = std::string(QX_BIN_DIR) + "/../dos-build/driver/QXDRV.COM";
    std::string emulators = std::string(QX_BIN_DIR) + "/../node/node_modules/emulators";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(to[0], 0);
        dup2(from[1], 1);
        execlp("node", "node", runner.c_str(), "--driver", driver.c_str(), "--emulators",
               emulators.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(to[0]);
    close(from[1]);
    s.pid = pid;
    s.requests = to[1];
    s.answers = from[0];
    return s;
}

} // namespace

std::map<std::string, std::string> dos_settings() {
    return {{"QX_DOS_DIR", std::string(QX_BIN_DIR) + "/../dos"},
            {"QX_DOS_TOOL", std::string(QX_BIN_DIR) + "/platform/dos/runner/qxdos"},
            {"QX_DOS_DRIVER", std::string(QX_BIN_DIR) + "/../dos-build/driver/QXDRV.COM"},
            {"QX_DOS_EMULATORS", std::string(QX_BIN_DIR) + "/../node/node_modules/emulators"}};
}

void use_dos_edition() {
    dos_edition = true;
}

void use_qxpc() {
    qxpc_edition = true;
}

std::string program_path(const std::string &relative) {
    return std::string(QX_BIN_DIR) + "/" + relative;
}

RunResult run_program(const std::string &path, const RunOptions &options) {
    std::string com = dos_file_of(path);
    bool via_dosrun = dos_edition && !qxpc_edition && !com.empty();
    bool dos_script = path == std::string(QX_SOURCE_DIR) + "/scripts/dosrun";
    /* DOSBox-X runs go to the process's session; DOSBox 0.74 starts anew each run. */
    bool session = (via_dosrun || dos_script) && (!options.env.count("QX_DOS_EMULATOR") ||
                                                  options.env.at("QX_DOS_EMULATOR") == "dosbox-x");
    int session_requests = session ? dos_session().requests : -1;
    int session_answers = session ? dos_session().answers : -1;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        int out_fd = out_pipe[1];
        if (!options.output_file.empty()) {
            out_fd = open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out_fd < 0) _exit(126);
        }
        dup2(out_fd, 1);
        for (int sig : options.ignored_signals)
            signal(sig, SIG_IGN);
        if (options.file_size_limit >= 0) {
            rlimit limit = {(rlim_t)options.file_size_limit, (rlim_t)options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (session) { /* as descriptors 8 and 9, which a shell script can name */
            int requests = fcntl(session_requests, F_DUPFD, 10);
            int answers = fcntl(session_answers, F_DUPFD, 10);
            if (requests < 0 || answers < 0 || dup2(requests, 8) < 0 || dup2(answers, 9) < 0)
                _exit(126);
            close(requests);
            close(answers);
        }
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        std::vector<std::string> env_strings;
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool overridden = options.env.count(entry.substr(0, entry.find('='))) != 0;
            if (std::strncmp(*e, "QX_", 3) != 0 && !overridden) env_strings.push_back(entry);
        }
        for (auto &[k, v] : options.env)
            env_strings.push_back(k + "=" + v);
        std::string run_path = path;
        std::vector<std::string> args = options.args;
        if (qxpc_edition && !com.empty()) {
            run_path = std::string(QX_BIN_DIR) + "/platform/host/qxpc/qxpc";
            args.insert(args.begin(), std::string(QX_BIN_DIR) + "/../dos/" + com);
        } else if (via_dosrun) {
            run_path = std::string(QX_SOURCE_DIR) + "/scripts/dosrun";
            args.insert(args.begin(), com);
        }
        if (via_dosrun || dos_script)
            for (auto &[k, v] : dos_settings())
                if (!options.env.count(k)) env_strings.push_back(k + "=" + v);
        if (session) env_strings.push_back("QX_DOS_SESSION=8 9");
        std::vector<char *> envp, argv;
        for (auto &s : env_strings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        argv.push_back(run_path.data());
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execve(run_path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    size_t written = 0;
    int in_fd = in_pipe[1];
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    if (options.input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    int open_outputs = 2;
    while (open_outputs > 0 || in_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        fds[n++] = {out_pipe[0], POLLIN, 0};
        fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        int ready = poll(fds, (nfds_t)n, 60000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) { /* a minute without a word: hung, so end it instead of waiting for ever */
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0)
                (i == 0 ? result.out : result.err).append(buf, (size_t)got);
            else {
                close(i == 0 ? out_pipe[0] : err_pipe[0]);
                (i == 0 ? out_pipe[0] : err_pipe[0]) = -1;
                --open_outputs;
            }
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = (fds[2].revents & POLLOUT) ? write(in_fd, options.input.data() + written,
                                                             options.input.size() - written)
                                                     : -1;
            if (put > 0) written += (size_t)put;
            if (put < 0 || written == options.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        if (out_pipe[0] < 0 && err_pipe[0] < 0) open_outputs = 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

} // namespace qxtest
