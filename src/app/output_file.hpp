// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file the game writes whole or not at all: the headless runner's report, trace and
// screenshots, and the player's settings.

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace app {

class FdBuffer;

// One output: a file is written under a temporary name beside it (".NAME.XXXXXX", with the
// old file's permissions) and renamed over it only once it is all written (the report and the
// trace: when the whole run has gone well), so a failed run leaves the last good one as it
// was. A device or a fifo cannot be replaced so: it is written directly, as it goes. Standard
// output ("-") gets it all at the end, after the files are safely written.
class Output {
public:
    // `what` names it in the messages ("report", "trace", "settings"...); a screenshot's "-"
    // is a file.
    Output(std::string file, std::string what);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    bool used() const { return !file_.empty(); }
    bool to_stdout() const { return file_ == "-" && what_ != "screenshot"; }
    std::ostream* get() { return out_.get(); }

    // Opens it before anything runs; empty, or what went wrong.
    std::string open();
    // Finishes the writing: a file flushed to the disk and closed, standard output written.
    // Empty, or what went wrong.
    std::string close();
    // Puts a closed temporary file in its target's place. Empty, or what went wrong.
    std::string publish();

private:
    std::string fail(int e, const char* where = "") const;

    std::string file_, what_;
    int fd_ = -1;
    std::filesystem::path target_;
    std::string temp_;  // while it is there
    std::unique_ptr<FdBuffer> buf_;
    std::unique_ptr<std::ostringstream> memory_;
    std::unique_ptr<std::ostream> out_;
};

// Writes `data` into `file` as one Output: all of it, or the old file as it was. Empty, or
// what went wrong.
std::string write_whole(const std::filesystem::path& file, const std::string& what, const std::string& data);

}  // namespace app
