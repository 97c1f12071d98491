#include "page/FileCloser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace veilpost {
namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

struct CloserShape {
    std::size_t threads;
    std::size_t maxQueued;
};

class FileCloserTest : public ::testing::TestWithParam<CloserShape> {};

// Every descriptor handed over is closed once the closer is gone, whether threads close them,
// the caller waits for room in a short queue, or there are no threads at all.
TEST_P(FileCloserTest, ClosesEveryDescriptorHandedOver) {
    std::vector<int> fds;
    {
        FileCloser closer(GetParam().threads, GetParam().maxQueued);
        for (int i = 0; i < 200; ++i) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            fds.push_back(ends[0]);
            fds.push_back(ends[1]);
            closer.close(ends[0]);
            closer.close(ends[1]);
        }
        closer.close(-1); // nothing to close: ignored
    }
    for (int fd : fds)
        EXPECT_FALSE(isOpen(fd)) << fd;
}

INSTANTIATE_TEST_SUITE_P(Shapes, FileCloserTest,
                         ::testing::Values(CloserShape{2, 128}, CloserShape{1, 1},
                                           CloserShape{3, 0}, CloserShape{0, 128}));

TEST(FileCloser, WithoutThreadsClosesAtOnce) {
    FileCloser closer(0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    closer.close(ends[0]);
    EXPECT_FALSE(isOpen(ends[0]));
    ::close(ends[1]);
}

// Where no thread can be started, the caller closes; drain() returns once all is closed.
TEST(FileCloser, WithoutThreadsToBeHadClosesAtOnce) {
    FileCloser closer(4, 128, [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    closer.close(ends[0]);
    EXPECT_FALSE(isOpen(ends[0]));
    closer.close(ends[1]);
    EXPECT_FALSE(isOpen(ends[1]));
}

TEST(FileCloser, DrainWaitsForEveryClose) {
    FileCloser closer(3, 16);
    std::vector<int> fds;
    for (int i = 0; i < 50; ++i) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        fds.insert(fds.end(), {ends[0], ends[1]});
        closer.close(ends[0]);
        closer.close(ends[1]);
    }
    closer.drain();
    for (int fd : fds)
        EXPECT_FALSE(isOpen(fd)) << fd;
}

} // namespace
} // namespace veilpost
