#pragma once

#include <csignal>
#include <sys/resource.h>

namespace caliprog::test {

// While it lives, no file grows past `limit` bytes: a write beyond is cut
// short, then refused, as on a full disk, with no mount rights needed.
class FullDisk {
public:
    explicit FullDisk(rlim_t limit = 8)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit full = saved_;
        full.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
};

}  // namespace caliprog::test
