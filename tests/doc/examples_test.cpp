/*
 * The examples of the manual pages and of the README, run as written. A shell example that says
 * what a command prints, as "command   # what it prints", runs whole in a fresh directory, with
 * the build's executables on PATH under their installed names and HOME in that directory, as a
 * reader would type it, and the output of each such command must hold what its comment says
 * (blanks compared loosely). Examples that say nothing of their output (those that need a
 * printer, a sound card or a person at the keyboard) are not run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "built_programs.h"
#include "platform/host/machine/config.h"
#include "support/run_program.h"
#include "support/snapshot_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Example {
    std::string name;               /* for the test's name: the document and the block number */
    std::vector<std::string> lines; /* shell lines as a reader would type them */
};

/* The few escapes the pages use in their examples, turned back into what they show. */
std::string unescape_roff(const std::string &line) {
    static const std::pair<const char *, const char *> escapes[] = {
        {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}, {"\\&", ""}, {"\\e", "\\"}};
    std::string out;
    for (size_t i = 0; i < line.size();) {
        bool replaced = false;
        for (auto [from, to] : escapes) {
            size_t n = std::strlen(from);
            if (line.compare(i, n, from) == 0) {
                out += to;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += line[i++];
    }
    return out;
}

/* The .EX/.EE blocks of a page's EXAMPLES section. */
std::vector<Example> page_examples(const fs::path &page) {
    std::vector<Example> examples;
    bool in_section = false, in_block = false;
    for (const std::string &line : qxtest::lines_of(qxtest::read_file(page))) {
        if (line.rfind(".SH", 0) == 0) in_section = line == ".SH EXAMPLES";
        if (!in_section) continue;
        if (line == ".EX") {
            in_block = true;
            examples.push_back(
                {page.stem().stem().string() + "_page_" + std::to_string(examples.size() + 1), {}});
        } else if (line == ".EE") {
            in_block = false;
        } else if (in_block) {
            examples.back().lines.push_back(unescape_roff(line));
        }
    }
    return examples;
}

/* The fenced blocks marked sh of a Markdown file. */
std::vector<Example> markdown_examples(const fs::path &file) {
    std::vector<Example> examples;
    bool in_block = false;
    for (const std::string &line : qxtest::lines_of(qxtest::read_file(file))) {
        if (!in_block && line == "```sh") {
            in_block = true;
            examples.push_back({"README_" + std::to_string(examples.size() + 1), {}});
        } else if (in_block && line.rfind("```", 0) == 0) {
            in_block = false;
        } else if (in_block) {
            examples.back().lines.push_back(line);
        }
    }
    return examples;
}

/* The expected output of a line: the text after "  # ", or empty when it says none. */
std::string expected_of(const std::string &line, std::string &command) {
    size_t mark = line.find("  # ");
    if (mark == std::string::npos) {
        command = line;
        return "";
    }
    command = line.substr(0, mark);
    return line.substr(line.find_first_not_of(' ', mark + 3));
}

std::string squeeze_blanks(const std::string &text) {
    std::istringstream words(text);
    std::string word, out;
    while (words >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

bool says_its_output(const Example &e) {
    std::string command;
    for (const auto &line : e.lines)
        if (!expected_of(line, command).empty()) return true;
    return false;
}

std::vector<Example> all_examples() {
    std::vector<Example> all;
    fs::path man_dir = fs::path(QX_SOURCE_DIR) / "doc" / "man";
    std::vector<fs::path> pages;
    for (const auto &entry : fs::directory_iterator(man_dir))
        pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    for (const auto &page : pages)
        for (auto &e : page_examples(page))
            if (says_its_output(e)) all.push_back(std::move(e));
    for (auto &e : markdown_examples(fs::path(QX_SOURCE_DIR) / "README.md"))
        if (says_its_output(e)) all.push_back(std::move(e));
    return all;
}

/* A bin folder with each built program under its installed name. */
void link_programs(const std::string &bin) {
    fs::create_directory(bin);
    for (const qxtest::BuiltProgram &p : qxtest::built_programs)
        fs::create_symlink(qxtest::program_path(p.path), bin + "/" + p.name);
}

void PrintTo(const Example &e, std::ostream *os) {
    *os << e.name;
}

class DocumentExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocumentExample, DoesWhatItSays) {
    const Example &example = GetParam();
    qxtest::TempDir dir;
    link_programs(dir.file("bin"));
    fs::create_directory(dir.file("home"));
    fs::create_directory(dir.file("out"));

    std::string script;
    std::vector<std::string> expected;
    for (const auto &line : example.lines) {
        std::string command, says = expected_of(line, command);
        if (says.empty()) {
            script += command + "\n";
        } else {
            script += command + " > \"$EXAMPLE_OUT/" + std::to_string(expected.size()) + "\"\n";
            expected.push_back(says);
        }
    }
    qxtest::RunOptions o;
    o.args = {"-c", script};
    o.cwd = dir.file("home");
    o.env = {{"PATH", dir.file("bin") + ":/usr/bin:/bin"},
             {"HOME", dir.file("home")},
             {"EXAMPLE_OUT", dir.file("out")}};
    auto r = qxtest::run_program("/bin/sh", o);
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string got = squeeze_blanks(qxtest::read_file(dir.file("out/" + std::to_string(i))));
        EXPECT_NE(got.find(squeeze_blanks(expected[i])), std::string::npos)
            << "expected \"" << expected[i] << "\" in:\n"
            << got << "\nfrom:\n"
            << script << "\nwhich said on standard error:\n"
            << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExample, ::testing::ValuesIn(all_examples()),
                         [](const auto &info) { return info.param.name; });

} // namespace

namespace {

/* Whether a line of a page sets the name in bold as an entry's tag (.B NAME, .BR NAME ...). */
bool tags(const std::string &line, const std::string &name) {
    if (line.rfind(".B", 0) != 0) return false;
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const size_t end = at + name.size();
        const bool word_ends =
            end == line.size() || !(std::isalnum((unsigned char)line[end]) || line[end] == '_');
        if (line[at - 1] == ' ' && word_ends) return true;
    }
    return false;
}

/* Every variable the host PC reads (its own list of them) has its row in the README's table of
   the host PC and its entry in quorax(7). */
TEST(Documents, EveryQxVariableIsDescribed) {
    const std::string readme = qxtest::read_file(std::string(QX_SOURCE_DIR) + "/README.md");
    const std::vector<std::string> page =
        qxtest::lines_of(qxtest::read_file(std::string(QX_SOURCE_DIR) + "/doc/man/quorax.7.in"));
    for (const char *name : host::config_variable_names()) {
        const std::string row = std::string("\n| `") + name + "`";
        const std::string among = std::string(", `") + name + "` |";
        EXPECT_TRUE(readme.find(row) != std::string::npos ||
                    readme.find(among) != std::string::npos)
            << name << " has no row in the README's table";
        EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                [&](const std::string &line) { return tags(line, name); }))
            << name << " has no entry in quorax(7)";
    }
}

} // namespace
