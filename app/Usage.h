// What the client prints for "tessera --help" and "tessera --version".
#pragma once

#include <optional>
#include <string>
#include <vector>

// Usage: what the command line means, the environment settings and the files used.
std::string UsageText();
// "tessera <version>".
std::string VersionText();

// The text asked for when the whole command line (the arguments after the executable's
// name) is exactly "--help" or "--version"; none for every other command line, which is
// the login.
std::optional<std::string> InformationRequested(const std::vector<std::string>& args);
