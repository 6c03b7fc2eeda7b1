#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_app.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    const std::string program = "taxi";
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     app::Usage(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("%s %s\n", program.c_str(), engine::Application::version());
        return 0;
    }
    return app::RunGame(parsed.options);
}
