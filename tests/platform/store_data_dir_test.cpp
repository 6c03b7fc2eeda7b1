/*
 * Checks which folder the game data goes to for different values of XDG_DATA_HOME and HOME. Each
 * table row sets both variables, asks for the folder and restores them before the next row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/store/data_dir.h"

namespace {

// Sets or clears an environment variable for the scope, then puts the old value back.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string, since the text getenv points to may change once the variable is
        // set again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgThenHomeThenWorkingFolder) {
    struct Case {
        // nullptr means unset and "" means set but empty, which are different cases.
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/tehran-taxi"},
        {nullptr, "/home/p", "/home/p/.local/share/tehran-taxi"},
        {"", "/home/p", "/home/p/.local/share/tehran-taxi"},
        {"relative/data", "/home/p", "/home/p/.local/share/tehran-taxi"},  // XDG says ignore relative paths
        {nullptr, nullptr, "data"},
        {nullptr, "", "data"},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(engine::DefaultDataDir().string(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
