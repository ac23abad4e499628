// ParallelFor: every job runs exactly once, batch after batch on the one pool, whatever the thread
// count; a job's exception reaches the caller and the pool still works after it.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/Parallel.h"

using namespace engine;

TEST(Parallel, EveryJobRunsOnceInEveryBatch) {
  for (unsigned threads : {0u, 1u, 2u, 5u, 16u})
    for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{200}}) {
      std::vector<std::atomic<int>> runs(count);
      for (int batch = 0; batch < 50; ++batch) ParallelFor(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(runs[i].load(), 50) << threads << " threads, " << count << " jobs, job " << i;
    }
}

TEST(Parallel, AJobsFailureReachesTheCallerAndThePoolCarriesOn) {
  for (unsigned threads : {1u, 4u}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(ParallelFor(100, threads,
                             [&](size_t i) {
                               ran.fetch_add(1);
                               if (i == 10) throw std::runtime_error("job 10");
                             }),
                 std::runtime_error);
    EXPECT_LE(ran.load(), 100);
    std::atomic<int> after{0};
    ParallelFor(100, threads, [&](size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 100) << threads << " threads";
  }
}

