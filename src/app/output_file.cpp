// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/options.hpp"

namespace app {

namespace {

// Writes all of `data` to `fd`; 0, or the errno of the write that failed.
int write_all(int fd, std::string_view data) {
    // A single write may take only part of the data, so the loop drops what was taken and sends
    // the rest.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal came before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

// A stream buffer over a file descriptor that keeps the first error of its writes, so that a
// full disk or a broken device is told by name at the end; after it, what comes is dropped.
class FdBuffer : public std::streambuf {
public:
    explicit FdBuffer(int fd) : fd_(fd), buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }

protected:
    // Called when the 65536-byte buffer is full: once drain() has emptied it there is room for
    // `c`. An eof as `c` only drains, and not_eof turns it into a value that means success.
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // After the first error nothing more is written and error_ keeps that errno, but the buffer is
    // still emptied, so pending bytes are dropped.
    bool drain() {
        if (error_ == 0) error_ = write_all(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }

    // Not closed here: Output owns the descriptor.
    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
};

Output::Output(std::string file, std::string what) : file_(std::move(file)), what_(std::move(what)) {}

// A temp_ still set means publish() was not reached or failed: the unfinished file is removed and
// the target stays untouched.
Output::~Output() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::string Output::open() {
    if (!used()) return {};
    if (to_stdout()) {
        memory_ = std::make_unique<std::ostringstream>();
        out_ = std::make_unique<std::ostream>(memory_->rdbuf());
        return {};
    }
    // stat follows links, so `exists` and the mode are those of the linked file.
    struct stat st {};
    const bool exists = ::stat(file_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        fd_ = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) return fail(errno);
    } else {
        // Through a link, the linked file is the one replaced.
        std::error_code ec;
        target_ = exists ? std::filesystem::canonical(file_, ec) : std::filesystem::path(file_);
        if (ec) return fail(ec.value());
        const std::string name = target_.filename().string();
        // The same folder keeps the later rename within one file system. With the name cut to 200
        // bytes, the longest result is 1 + 200 + 7 = 208, under the usual limit of 255.
        std::string pattern = (target_.parent_path() / ("." + name.substr(0, 200) + ".XXXXXX")).string();
        // mkstemp writes the name it chose into `pattern`; temp_ is set only after it succeeds, so
        // the destructor unlinks only a file made here.
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) return fail(errno, "no new file can be made beside it: ");
        temp_ = pattern;
        mode_t mode = 0;
        if (exists) {
            mode = st.st_mode & 07777;
        } else {
            // The umask can only be read by setting it, so it is put back at once. With 022, a new
            // file gets 0666 & ~022 = 0644, in place of mkstemp's 0600.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd_, mode) != 0) return fail(errno);
    }
    buf_ = std::make_unique<FdBuffer>(fd_);
    out_ = std::make_unique<std::ostream>(buf_.get());
    return {};
}

std::string Output::close() {
    if (!used()) return {};
    if (to_stdout()) {
        if (const int e = write_all(STDOUT_FILENO, memory_->str())) return fail(e);
        return {};
    }
    // The flush reaches FdBuffer::sync. The stream itself keeps only state bits, so the errno is
    // taken from the buffer.
    out_->flush();
    if (buf_->error() != 0) return fail(buf_->error());
    // The data must be on the disk before the rename drops the old file. A device or a fifo has no
    // temp_ and skips this.
    if (!temp_.empty() && ::fsync(fd_) != 0) return fail(errno);
    const int fd = fd_;
    // Cleared before closing, so that the destructor does not close the same number again, even
    // when close fails.
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    return {};
}

std::string Output::publish() {
    // Nothing to move for standard output, a device, or a file already published.
    if (temp_.empty()) return {};
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
    temp_.clear();
    return {};
}

std::string Output::fail(int e, const char* where) const {
    return (to_stdout() ? std::string("standard output") : clip(file_, kEchoPath)) + ": cannot write the " + what_ + " (" +
           where + std::strerror(e) + ")";
}

std::string write_whole(const std::filesystem::path& file, const std::string& what, const std::string& data) {
    Output o(file.string(), what);
    if (std::string e = o.open(); !e.empty()) return e;
    *o.get() << data;
    if (std::string e = o.close(); !e.empty()) return e;
    return o.publish();
}

}  // namespace app
