/*
 * Starts the game binary through the shell, waits for it to end and hands back its exit status and
 * what it printed. Output goes through files in the test's own folder, which are read back once
 * the command is over.
 */
#pragma once
// Runs the built game as a player's shell would, in a fresh folder per test, and reads what it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class GameRunTest : public ::testing::Test {
  protected:
    testsupport::TempDir scratch{"taxi-run"};
    // Taken from `scratch`, which must therefore stay declared first.
    fs::path dir = scratch.path();

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    RunResult Run(const std::string& args, const std::string& env = "") {
        // `args` goes in unquoted, so the shell splits it; callers quote values with spaces.
        return RunCommand(env + std::string(" '") + TAXI_BINARY + "' " + args);
    }
    RunResult RunCommand(const std::string& command) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string cmd = command + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(cmd.c_str());
        RunResult r;
        // -1 marks a shell that did not exit normally.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
};
