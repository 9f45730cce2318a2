// The user's folders every test program runs with: absolute folders that
// do not exist, so that no test reads the svi.cfg or the ROM of whoever
// runs the tests, and the lines that name the data folder are known.  A
// test that wants them sets XDG_DATA_HOME or XDG_CONFIG_HOME itself.
#pragma once

constexpr const char* kTestXdgDataHome = "/nonexistent/svi-tests/share";
constexpr const char* kTestXdgConfigHome = "/nonexistent/svi-tests/config";
// svi's data folder under them, as "not found" lines name it: a folder
// that does not exist.
constexpr const char* kTestDataFolderLine = "in /nonexistent/svi-tests/share/svi, a folder that does not exist";
