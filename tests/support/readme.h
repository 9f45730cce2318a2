// The README's tables that the code mirrors, read for the tests that
// compare them.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_svi.h"

// The keys of the README's hot-key table (the section "## Hot keys"), by
// the first word of their cell: "`\` (left of Enter ...)" is "\".
inline std::vector<std::string> readmeHotKeys(const std::string& readme) {
    static const std::regex row(R"(^\| `?([^ `|]+)`?[^|]* \| .*)");
    std::vector<std::string> keys;
    bool inside = false;
    std::smatch m;
    std::istringstream in(readFile(readme));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Hot keys";
        else if (inside && std::regex_match(line, m, row) && m[1] != "Key" && m[1].str().find("---") != 0)
            keys.push_back(m[1]);
    }
    return keys;
}
