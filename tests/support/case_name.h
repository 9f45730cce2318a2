// Test names for parameterised cases that carry a `what` description:
// every character that is not a letter or digit becomes '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string nameFromText(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return nameFromText(info.param.what);
}
