#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; the stderr echo would only bury failures.
    engine::Log::SetEchoToStderr(false);
    return RUN_ALL_TESTS();
}
