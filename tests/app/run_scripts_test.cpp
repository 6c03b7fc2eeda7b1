// The set-up scripts as a fresh clone runs them, with cmake, ctest and the package tools stood in for:
// what they build and run, and what they say when there is no display. The code-format check on a
// small repository of its own.
#include <algorithm>
#include <vector>

#include "support/game_runner.h"

namespace {

const fs::path kSource = fs::path(TAXI_TEST_ASSET_DIR).parent_path();

class RunScriptsTest : public GameRunTest {
  protected:
    fs::path repo, bin, calls;
    void SetUp() override {
        GameRunTest::SetUp();
        repo = dir / "repo";
        bin = dir / "bin";
        calls = dir / "calls.log";
        fs::create_directories(repo / "scripts");
        for (const char* s : {"setup", "run-game", "run-tests", "check-format"})
            fs::copy_file(kSource / "scripts" / s, repo / "scripts" / s);
        fs::create_directories(bin);
        // Every tool records how it was called; installing anything would be a fault here.
        Tool(bin / "cmake", "echo \"cmake $*\" >>'" + calls.string() + "'");
        Tool(bin / "ctest", "echo \"ctest $*\" >>'" + calls.string() + "'");
        // Reports whatever package is asked about as installed, so a script has no reason to reach
        // for apt-get or sudo. Those two log the call and fail, which makes an attempt show up
        // both in Calls() and in the exit status.
        Tool(bin / "dpkg-query", "printf 'install ok installed'");
        Tool(bin / "apt-get", "echo \"apt-get $*\" >>'" + calls.string() + "'; exit 1");
        Tool(bin / "sudo", "echo \"sudo $*\" >>'" + calls.string() + "'; exit 1");
        fs::create_directories(repo / "build" / "release");
        Tool(repo / "build" / "release" / "taxi", "echo \"taxi $*\" >>'" + calls.string() + "'");
    }
    // The stream is a temporary that closes at the end of its statement, so the script is fully
    // written before it is made executable and run.
    void Tool(const fs::path& p, const std::string& body) {
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // `env` is handed to the env command as it stands, so it can hold assignments as well as `-u
    // NAME` options. bin comes first in PATH to shadow the real tools, while the shell's other
    // commands still come from the machine. The closing quote sits right before `command`, so the
    // script's name joins the quoted directory and its arguments are split by the shell.
    RunResult Script(const std::string& env, const std::string& command) {
        return RunCommand("env " + env + " PATH='" + bin.string() + "':\"$PATH\" '" +
                          (repo / "scripts").string() + "/'" + command);
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        std::istringstream in(Slurp(calls));
        for (std::string line; std::getline(in, line);) {
            // The job count is the machine's.
            const auto j = line.find(" -j ");
            // "cmake --build --preset release -j 16 --target taxi" becomes "... -j N --target
            // taxi". When the count ends the line, find() gives npos and the oversized length is
            // cut off at the end of the string.
            if (j != std::string::npos) line.replace(j, line.find(' ', j + 4) - j, " -j N");
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(RunScriptsTest, RunGameBuildsTheGameAloneAndStartsIt) {
    auto r = Script("DISPLAY=:99", "run-game --seed 3");
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole list is compared, so a stray apt-get or sudo call, an extra build or a different
    // order fails too.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cmake --preset release",
                                                 "cmake --build --preset release -j N --target taxi",
                                                 "taxi --seed 3"}));
}

TEST_F(RunScriptsTest, RunGameWithoutADisplaySaysHowToGetOneBeforeBuilding) {
    // The variables are removed rather than left alone because the machine running the tests may
    // have a display of its own.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    auto r = Script(noDisplay, "run-game");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_TRUE(Calls().empty());
    // Runs that need no window go ahead.
    for (const char* args : {"--headless --frames 3", "--bench startup", "--version"}) {
        // The log is only ever appended to, so it is removed for each run to keep index 2 the
        // game's own call, after configure and build.
        fs::remove(calls);
        r = Script(noDisplay, std::string("run-game ") + args);
        EXPECT_EQ(r.status, 0) << args << r.err;
        ASSERT_EQ(Calls().size(), 3u) << args;
        EXPECT_EQ(Calls()[2], std::string("taxi ") + args);
    }
}

TEST_F(RunScriptsTest, RunTestsBuildsEverythingAndRunsTheSuite) {
    auto r = Script("", "run-tests");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cmake --preset debug", "cmake --build --preset debug -j N",
                                                 "ctest --preset debug -j N"}));
}

TEST_F(RunScriptsTest, FormatCheckListsTheFilesThatAreOff) {
    if (std::system("command -v clang-format >/dev/null 2>&1 && command -v git >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs clang-format and git (scripts/setup installs clang-format)";
    fs::copy_file(kSource / ".clang-format", repo / ".clang-format");
    const std::string good = "int Add(int a, int b) {\n    return a + b;\n}\n";
    const std::string bad = "int Add(int a,int b){return a+b;}\n";
    // Five files count as checked: two under src/a and one each under tests, bench and tools.
    // Three of them hold the bad text, which gives the "3 of 5 files" expected below.
    const std::pair<const char*, const std::string*> files[] = {
        {"src/a/good.cpp", &good}, {"src/a/bad.cpp", &bad},   {"tests/bad.h", &bad},
        {"bench/good.h", &good},   {"tools/x/bad.cpp", &bad}, {"docs/bad.cpp", &bad},  // outside: not checked
        {"src/a/bad.txt", &bad},                                                       // not C++
    };
    for (const auto& [path, text] : files) {
        fs::create_directories((repo / path).parent_path());
        std::ofstream(repo / path) << *text;
    }
    // Adding to the index is enough to make the files tracked; no commit is made, so no git user
    // name has to be set up.
    ASSERT_EQ(
        RunCommand("cd '" + repo.string() + "' && git init -q && git add src tests bench tools docs").status,
        0);
    std::ofstream(repo / "src" / "untracked.cpp") << bad;  // not in the repository: not checked

    auto r = RunCommand("'" + (repo / "scripts" / "check-format").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("3 of 5 files"), std::string::npos) << r.err;
    // The newline after the path makes sure that the name ends its line. The list goes to standard
    // output, the summary to standard error.
    for (const char* off : {"src/a/bad.cpp", "tests/bad.h", "tools/x/bad.cpp"})
        EXPECT_NE(r.out.find(std::string(off) + "\n"), std::string::npos) << off << r.out;
    for (const char* fine : {"good", "docs/", "untracked", "bad.txt"})
        EXPECT_EQ(r.out.find(fine), std::string::npos) << fine << r.out;

    // Only the working files are rewritten and the index keeps the bad text, so the pass that
    // follows also shows that the check reads the files on disk.
    ASSERT_EQ(
        RunCommand("cd '" + repo.string() + "' && clang-format -i src/a/bad.cpp tests/bad.h tools/x/bad.cpp")
            .status,
        0);
    r = RunCommand("'" + (repo / "scripts" / "check-format").string() + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
