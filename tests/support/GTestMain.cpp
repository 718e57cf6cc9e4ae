// main() for GoogleTest programs without Qt. The programs under test run with the C
// library's locale taken from the environment (the toolkit sets it so), so the tests do
// too: under a locale with a decimal comma a locale-dependent number conversion shows up.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
