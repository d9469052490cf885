// What the client prints for "tessera --help" and "tessera --version".
#pragma once

#include <optional>
#include <string>
#include <vector>

// Usage: what the command line means, the environment settings and the files used.
std::string UsageText();
// "tessera <version>".
std::string VersionText();

// What a command line (the arguments after the executable's name) asks for. One that
// holds an "&" is a login, whatever its characters; one that starts with "-" is an option
// ("--help" or "-h", "--version", nothing else) unless it carries the runtime's
// process-type switch; every other one, the empty one too, is a login.
struct CommandLineRequest {
    enum class Kind { Login, Help, Version, BadOption, RuntimeProcess };
    Kind kind = Kind::Login;
    std::string option;  // BadOption: the argument that is no option
};
CommandLineRequest ClassifyCommandLine(const std::vector<std::string>& args);

// What is printed on standard error for a bad option: one line naming it, then the usage.
std::string BadOptionText(const std::string& option);

// The text asked for when the command line is a request for help or the version; none
// for every other command line.
std::optional<std::string> InformationRequested(const std::vector<std::string>& args);
