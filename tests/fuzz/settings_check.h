// What the settings must look like after adjustParameters, whatever the
// options and the configuration file said: every number in its range, every
// name field ended within its size and carrying its extension.
#pragma once

namespace fuzz {

void checkAdjustedSettings();

// Applies every configuration of the table by its name, as "-name" on the
// command line would.
void applyEveryConfiguration();

}  // namespace fuzz
